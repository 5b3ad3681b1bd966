import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Jira

// "Add from Jira": choose a connected project, pick one of its tickets or paste a key or link, preview it
// and import it as a task for today. Opened on the root navigator by name; it closes with the import's
// result, or none when closed, cancelled or dismissed. Every rule lives in JiraLookupDialogModel.
Popup {
    id: dialog

    // What the dialog closes with; none (dismissed) until a ticket is imported.
    property var result

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(540, (parent ? parent.width : 540) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 720) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.foreground: Theme.palette.textPrimary

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 18
        color: Theme.palette.surface
        border.width: Theme.dark ? 0.5 : 0
        border.color: Theme.palette.border

        BoxShadows {
            radius: 18
            layers: [Theme.palette.raisedShadow]
        }
    }

    contentItem: Loader {
        active: dialog.visible
        sourceComponent: ColumnLayout {
            spacing: 0

            JiraLookupDialogModel {
                id: lookup

                onFinished: outcome => {
                    dialog.result = outcome
                    dialog.close()
                }
            }

            // Header: title and close.
            Item {
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 16 + 14

                RowLayout {
                    id: header

                    anchors.fill: parent
                    anchors.leftMargin: 20
                    anchors.rightMargin: 14
                    anchors.topMargin: 16
                    anchors.bottomMargin: 14

                    Label {
                        text: "Add from Jira"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.sheetTitle
                        font.weight: Font.ExtraBold
                        color: Theme.palette.textPrimary
                        Layout.fillWidth: true
                    }

                    AbstractButton {
                        objectName: "jira-close"
                        implicitWidth: 28
                        implicitHeight: 28
                        hoverEnabled: true
                        ToolTip.visible: hovered
                        ToolTip.delay: 400
                        ToolTip.text: "Close"
                        Accessible.name: "Close"
                        onClicked: dialog.close()
                        background: Rectangle {
                            radius: 8
                            color: Theme.palette.fill
                        }
                        contentItem: IconLabel {
                            glyph: Icons.close
                            size: 16
                            color: Theme.palette.textSecondary
                        }
                    }
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Theme.hairline
                    color: Theme.palette.hairline
                }
            }

            ScrollView {
                id: scroller

                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: body.implicitHeight + 36
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    id: body

                    x: 20
                    y: 18
                    width: scroller.availableWidth - 40
                    spacing: 8

                    FieldLabel {
                        text: "Project"
                    }

                    Picker {
                        objectName: "jira-project"
                        Layout.fillWidth: true
                        model: lookup.projects
                        textRole: "name"
                        currentIndex: lookup.projectIndex
                        placeholder: "Choose a project"
                        enabled: lookup.idle && lookup.projects.count > 0
                        onActivated: index => lookup.chooseProjectAt(index)
                    }

                    // The chosen project's board, opened in the browser.
                    AbstractButton {
                        id: boardLink

                        objectName: "jira-board-link"
                        visible: lookup.connected && lookup.boardUrl !== ""
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        hoverEnabled: true
                        onClicked: lookup.openBoard()
                        contentItem: RowLayout {
                            spacing: 6

                            IconLabel {
                                glyph: Icons.openExternal
                                size: 14
                                color: Theme.accent
                            }

                            Label {
                                text: lookup.boardUrl
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Theme.textSize.caption
                                font.underline: boardLink.hovered
                                color: Theme.accent
                                Layout.fillWidth: true
                            }
                        }
                        background: null
                    }

                    FieldLabel {
                        visible: lookup.connected && lookup.prefix !== ""
                        text: "From project"
                        Layout.topMargin: 8
                    }

                    RowLayout {
                        visible: lookup.ticketsState === JiraLookupDialogModel.Loading
                        spacing: 8

                        BusyIndicator {
                            running: parent.visible
                            implicitWidth: 22
                            implicitHeight: 22
                            padding: 0
                        }

                        Label {
                            objectName: "jira-tickets-text"
                            text: lookup.ticketsText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize.body
                            color: Theme.palette.textMuted
                        }
                    }

                    Label {
                        objectName: "jira-tickets-text"
                        visible: lookup.ticketsState === JiraLookupDialogModel.Failed || lookup.ticketsState === JiraLookupDialogModel.Empty
                        text: lookup.ticketsText
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.textSize.body
                        color: Theme.palette.textMuted
                        Layout.fillWidth: true
                    }

                    Picker {
                        id: ticketPicker

                        objectName: "jira-ticket-picker"
                        visible: lookup.ticketsState === JiraLookupDialogModel.Ready
                        Layout.fillWidth: true
                        model: lookup.tickets
                        textRole: "ticketKey"
                        currentIndex: lookup.selectedTicketIndex
                        placeholder: "Select a ticket…"
                        displayText: currentIndex < 0 ? placeholder : lookup.issueKey + "  " + lookup.issueSummary
                        enabled: lookup.idle
                        onActivated: index => lookup.selectTicket(index)

                        delegate: ItemDelegate {
                            required property int index
                            required property string ticketKey
                            required property string summary
                            required property bool assignedToMe

                            width: ListView.view ? ListView.view.width : implicitWidth
                            highlighted: ticketPicker.highlightedIndex === index
                            contentItem: RowLayout {
                                spacing: 12

                                Label {
                                    text: ticketKey
                                    textFormat: Text.PlainText
                                    font: Theme.monoFont(Theme.textSize.caption, 700)
                                    color: Theme.dark ? Theme.accentInkDark : Theme.accentInk
                                    // The bold of the mono face is drawn wider than it measures.
                                    rightPadding: 3
                                    Layout.minimumWidth: implicitWidth
                                }

                                Label {
                                    text: summary
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.textSize.body
                                    color: Theme.palette.textPrimary
                                    Layout.fillWidth: true
                                }

                                Pill {
                                    visible: assignedToMe
                                    text: "Mine"
                                    tint: Theme.accent
                                }
                            }
                        }
                    }

                    FieldLabel {
                        visible: lookup.connected
                        text: "Or enter a ticket"
                        Layout.topMargin: 8
                    }

                    TextField {
                        id: queryField

                        objectName: "jira-query"
                        visible: lookup.connected
                        Layout.fillWidth: true
                        placeholderText: lookup.guidanceExample
                        text: lookup.query
                        enabled: !lookup.confirming
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        EnterKey.type: Qt.EnterKeySearch
                        onTextEdited: lookup.query = text
                        onAccepted: {
                            if (lookup.canLookUp)
                                lookup.lookUp()
                        }
                    }

                    Label {
                        visible: lookup.connected
                        text: lookup.guidanceMessage
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.textSize.caption
                        color: Theme.palette.textMuted
                        Layout.fillWidth: true
                    }

                    // The error banner.
                    Rectangle {
                        objectName: "jira-error"
                        visible: lookup.connected && lookup.error !== ""
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        implicitHeight: errorRow.implicitHeight + 20
                        radius: 10
                        color: Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, Theme.dark ? 0.18 : 0.08)
                        border.width: 1
                        border.color: Qt.rgba(Theme.error.r, Theme.error.g, Theme.error.b, 0.35)

                        RowLayout {
                            id: errorRow

                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 8

                            IconLabel {
                                glyph: Icons.errorOutline
                                size: 16
                                color: Theme.error
                                Layout.alignment: Qt.AlignTop
                            }

                            Label {
                                text: lookup.error
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.textSize.body
                                color: Theme.dark ? Theme.palette.textPrimary : Theme.error
                                Layout.fillWidth: true
                            }
                        }
                    }

                    // The ticket preview.
                    Rectangle {
                        objectName: "jira-preview"
                        visible: lookup.connected && lookup.hasIssue
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        implicitHeight: preview.implicitHeight + 28
                        radius: 12
                        color: Theme.palette.fillSubtle
                        border.width: 1
                        border.color: Theme.palette.border

                        ColumnLayout {
                            id: preview

                            anchors.fill: parent
                            anchors.margins: 14
                            spacing: 8

                            Label {
                                text: lookup.issueKey
                                textFormat: Text.PlainText
                                font: Theme.monoFont(Theme.textSize.caption, 700)
                                color: Theme.dark ? Theme.accentInkDark : Theme.accentInk
                            }

                            Label {
                                objectName: "jira-preview-summary"
                                text: lookup.issueSummary
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.textSize.subtitle
                                font.weight: Font.DemiBold
                                color: Theme.palette.textPrimary
                                Layout.fillWidth: true
                                Layout.topMargin: -4
                            }

                            RowLayout {
                                spacing: 6
                                visible: lookup.issueType !== "" || lookup.issueStatus !== ""

                                Pill {
                                    visible: lookup.issueType !== ""
                                    text: lookup.issueType
                                    tint: Theme.palette.textSecondary
                                }

                                Pill {
                                    visible: lookup.issueStatus !== ""
                                    text: lookup.issueStatus
                                    tint: Theme.accent
                                }
                            }

                            Label {
                                text: lookup.assigneeText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSize.body
                                color: Theme.palette.textSecondary
                            }

                            CheckBox {
                                id: assignBox

                                objectName: "jira-assign"
                                visible: lookup.showAssignOption
                                text: lookup.assignOptionText
                                checked: lookup.reassign
                                enabled: !lookup.confirming
                                leftPadding: 0
                                onToggled: lookup.reassign = checked
                                // Drawn here: the style's own check mark is an image.
                                indicator: Rectangle {
                                    implicitWidth: 18
                                    implicitHeight: 18
                                    x: assignBox.leftPadding
                                    y: assignBox.topPadding + (assignBox.availableHeight - height) / 2
                                    radius: 5
                                    color: assignBox.checked ? Theme.accent : "transparent"
                                    border.width: assignBox.checked ? 0 : 1.5
                                    border.color: Theme.palette.textMuted
                                    opacity: assignBox.enabled ? 1 : 0.5

                                    IconLabel {
                                        anchors.centerIn: parent
                                        visible: assignBox.checked
                                        glyph: Icons.check
                                        size: 14
                                        color: Theme.onAccent
                                    }
                                }
                            }

                            Label {
                                objectName: "jira-already-imported"
                                visible: lookup.alreadyImported
                                text: "Already imported — opening the existing task."
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.textSize.body
                                color: Theme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                    }

                    Label {
                        objectName: "jira-notice"
                        visible: !lookup.connected
                        text: lookup.notice
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.textSize.body
                        color: Theme.palette.textMuted
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                    }
                }
            }

            // Actions.
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 6
                Layout.bottomMargin: 16
                spacing: 8

                Item {
                    Layout.fillWidth: true
                }

                ActionButton {
                    objectName: "jira-cancel"
                    text: "Cancel"
                    enabled: lookup.idle
                    onClicked: dialog.close()
                }

                ActionButton {
                    objectName: "jira-primary"
                    visible: lookup.showPrimary
                    primary: true
                    busy: lookup.primaryBusy
                    text: lookup.primaryText
                    enabled: lookup.primaryEnabled
                    onClicked: lookup.primary()
                }
            }
        }
    }

    // A drop-down in the dialog's look; its arrow is a glyph, not the style's image.
    component Picker: ComboBox {
        id: picker

        property string placeholder

        implicitHeight: 40
        font.pixelSize: Theme.textSize.bodyLarge
        displayText: currentIndex < 0 ? placeholder : currentText

        contentItem: Label {
            leftPadding: 12
            rightPadding: 34
            text: picker.displayText
            textFormat: Text.PlainText
            font: picker.font
            color: picker.currentIndex < 0 ? Theme.palette.textMuted : Theme.palette.textPrimary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        indicator: IconLabel {
            x: picker.width - width - 10
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.expandMore
            size: 18
            color: Theme.palette.textMuted
        }

        background: Rectangle {
            radius: 10
            color: Theme.palette.surface
            border.width: picker.activeFocus ? 1.4 : 1
            border.color: picker.activeFocus ? Theme.accent : Theme.palette.border
            opacity: picker.enabled ? 1 : 0.6
        }

        popup: Popup {
            y: picker.height + 4
            width: picker.width
            implicitHeight: Math.min(contentItem.implicitHeight + 8, 320)
            padding: 4

            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: picker.delegateModel
                currentIndex: picker.highlightedIndex
                ScrollIndicator.vertical: ScrollIndicator {}
            }

            background: Rectangle {
                radius: 12
                color: Theme.palette.surface
                border.width: Theme.hairline
                border.color: Theme.palette.border

                BoxShadows {
                    radius: 12
                    layers: [Theme.palette.raisedShadow]
                }
            }
        }
    }

    // A button of the action row: the primary one filled with the accent, with progress while it runs.
    component ActionButton: AbstractButton {
        id: action

        property bool primary: false
        property bool busy: false

        implicitWidth: actionRow.implicitWidth + 32
        implicitHeight: 38
        hoverEnabled: true
        Accessible.name: text

        contentItem: Item {
            RowLayout {
                id: actionRow

                anchors.centerIn: parent
                spacing: 8

                BusyIndicator {
                    visible: action.busy
                    running: visible
                    implicitWidth: 18
                    implicitHeight: 18
                    padding: 0
                    Material.accent: action.primary ? Theme.onAccent : Theme.accent
                }

                Label {
                    text: action.text
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize.bodyLarge
                    font.weight: Font.DemiBold
                    color: !action.primary ? (action.enabled ? Theme.palette.textPrimary : Theme.palette.textMuted)
                                           : (action.enabled ? Theme.onAccent : Theme.palette.textMuted)
                }
            }
        }

        background: Rectangle {
            radius: 10
            color: action.primary ? (action.enabled ? Theme.accent : Theme.palette.fillDisabled)
                                  : (action.hovered && action.enabled ? Theme.palette.fill : "transparent")
            opacity: action.primary && action.hovered && action.enabled ? 0.9 : 1
        }
    }

    // A caption above a field.
    component FieldLabel: Label {
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSize.caption
        font.weight: Font.DemiBold
        color: Theme.palette.textSecondary
    }

    // A small tinted tag.
    component Pill: Rectangle {
        property alias text: pillText.text
        property color tint

        implicitWidth: pillText.implicitWidth + 14
        implicitHeight: pillText.implicitHeight + 4
        radius: height / 2
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.14)

        Label {
            id: pillText
            textFormat: Text.PlainText

            anchors.centerIn: parent
            font.pixelSize: Theme.textSize.label
            font.weight: Font.DemiBold
            color: parent.tint
        }
    }
}
