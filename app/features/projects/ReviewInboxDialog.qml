import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Projects

// "Review inbox": the pull requests waiting on the user's review, queued as code-review tasks on one day.
// Closes with the queued tasks, or none when closed. Every rule lives in ReviewInboxDialogModel.
Popup {
    id: dialog

    property var result

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    height: Math.min(640, implicitHeight, (parent ? parent.height : 640) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape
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
        sourceComponent: Item {
            implicitHeight: column.implicitHeight

            ReviewInboxDialogModel {
                id: inbox

                onFinished: tasks => {
                    dialog.result = tasks
                    dialog.close()
                }
                onQueueFailed: message => snackBars.showSelfDismissing(message)
            }

            SnackBarMessenger {
                id: snackBars
            }

            DatePickerDialog {
                id: dayPicker

                firstDate: inbox.firstDay
                lastDate: inbox.lastDay
                onPicked: day => inbox.pickDay(day)
            }

            ColumnLayout {
                id: column

                anchors.fill: parent
                spacing: 0

                // Header: title, refresh and close.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 22
                    Layout.rightMargin: 14
                    Layout.topMargin: 16
                    Layout.bottomMargin: 10
                    spacing: 6

                    Label {
                        objectName: "review-inbox-title"
                        Layout.fillWidth: true
                        text: "Review inbox"
                        font.pixelSize: Theme.textSize.sheetTitle
                        font.weight: Font.ExtraBold
                        color: Theme.palette.textPrimary
                    }

                    HeaderButton {
                        objectName: "review-inbox-refresh"
                        tip: "Refresh"
                        glyph: Icons.refresh
                        enabled: inbox.canRefresh
                        onClicked: inbox.refresh()
                    }

                    HeaderButton {
                        objectName: "review-inbox-close"
                        tip: "Close"
                        glyph: Icons.close
                        onClicked: dialog.close()
                    }
                }

                // Loading, not connected or failed: one line in place of the list.
                RowLayout {
                    objectName: "review-inbox-message"
                    visible: inbox.state !== ReviewInboxDialogModel.Ready
                    Layout.fillWidth: true
                    Layout.margins: 22
                    spacing: 10

                    BusyIndicator {
                        visible: inbox.state === ReviewInboxDialogModel.Loading
                        running: visible
                        implicitWidth: 20
                        implicitHeight: 20
                        padding: 0
                    }
                    IconLabel {
                        visible: inbox.state === ReviewInboxDialogModel.Error || inbox.state === ReviewInboxDialogModel.NotConnected
                        glyph: inbox.state === ReviewInboxDialogModel.Error ? Icons.warning : ProjectsIcons.reviewNote
                        size: 18
                        color: inbox.state === ReviewInboxDialogModel.Error ? Theme.error : Theme.palette.textMuted
                        Layout.alignment: Qt.AlignTop
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: inbox.state === ReviewInboxDialogModel.Loading ? "Looking up your review requests..."
                            : inbox.state === ReviewInboxDialogModel.NotConnected ? "Connect GitHub in Settings → Connections to pull in the reviews requested of you."
                            : inbox.loadError
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.textSize.bodyLarge
                        color: Theme.palette.textSecondary
                    }
                }

                Repeater {
                    model: inbox.state === ReviewInboxDialogModel.Ready ? inbox.hostErrors : []

                    RowLayout {
                        required property string modelData

                        Layout.fillWidth: true
                        Layout.leftMargin: 22
                        Layout.rightMargin: 22
                        Layout.bottomMargin: 6
                        spacing: 8

                        IconLabel {
                            glyph: Icons.warning
                            size: 16
                            color: Theme.warning
                            Layout.alignment: Qt.AlignTop
                        }
                        Label {
                            objectName: "review-inbox-host-error"
                            Layout.fillWidth: true
                            text: modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: Theme.textSize.body
                            color: Theme.palette.textSecondary
                        }
                    }
                }

                Label {
                    objectName: "review-inbox-empty"
                    visible: inbox.state === ReviewInboxDialogModel.Ready && inbox.entryCount === 0
                    Layout.fillWidth: true
                    Layout.margins: 22
                    text: "No reviews are waiting on you."
                    font.pixelSize: Theme.textSize.bodyLarge
                    color: Theme.palette.textSecondary
                }

                ListView {
                    id: list

                    objectName: "review-inbox-list"
                    visible: inbox.state === ReviewInboxDialogModel.Ready && inbox.entryCount > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    implicitHeight: visible ? contentHeight : 0
                    clip: true
                    spacing: 8
                    model: inbox.entries
                    ScrollIndicator.vertical: ScrollIndicator {}

                    delegate: Rectangle {
                        id: row

                        required property string url
                        required property string externalId
                        required property string title
                        required property string detail
                        required property bool hasProject
                        required property int estimate
                        required property bool picked

                        width: ListView.view.width
                        implicitHeight: rowColumn.implicitHeight + 24
                        radius: 12
                        color: Theme.palette.fillSubtle
                        border.width: Theme.hairline
                        border.color: row.picked ? Theme.accent : Theme.palette.border

                        RowLayout {
                            x: 10
                            y: 12
                            width: parent.width - 22
                            spacing: 8

                            DialogCheckBox {
                                objectName: "review-inbox-pick-" + row.externalId
                                checked: row.picked
                                enabled: !inbox.submitting
                                Accessible.name: row.title
                                Layout.alignment: Qt.AlignTop
                                onToggled: inbox.setPicked(row.url, checked)
                            }

                            ColumnLayout {
                                id: rowColumn

                                Layout.fillWidth: true
                                spacing: 4

                                Label {
                                    Layout.fillWidth: true
                                    text: row.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.textSize.bodyLarge
                                    font.weight: Font.DemiBold
                                    color: Theme.palette.textPrimary
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: row.detail
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.textSize.caption
                                    color: Theme.palette.textSecondary
                                }
                                Label {
                                    visible: !row.hasProject
                                    Layout.fillWidth: true
                                    text: "No project has this repo, so finishing the review won't offer to update GitHub."
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: Theme.textSize.caption
                                    color: Theme.palette.textMuted
                                }
                                Flow {
                                    Layout.fillWidth: true
                                    Layout.topMargin: 2
                                    spacing: 6

                                    Repeater {
                                        model: inbox.estimateChoices

                                        ChoiceChip {
                                            required property var modelData

                                            objectName: "review-inbox-estimate-" + row.externalId + "-" + modelData.minutes
                                            text: modelData.label
                                            selected: row.estimate === modelData.minutes
                                            enabled: !inbox.submitting
                                            onClicked: inbox.setEstimate(row.url, modelData.minutes)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                // The day, the totals and the queue button.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    implicitHeight: Theme.hairline
                    color: Theme.palette.hairline
                }

                Flow {
                    Layout.fillWidth: true
                    Layout.leftMargin: 22
                    Layout.rightMargin: 22
                    Layout.topMargin: 12
                    spacing: 6

                    ChoiceChip {
                        objectName: "review-inbox-day-today"
                        text: "Today"
                        selected: inbox.dayChoice === "today"
                        onClicked: inbox.chooseToday()
                    }
                    ChoiceChip {
                        objectName: "review-inbox-day-tomorrow"
                        text: "Tomorrow"
                        selected: inbox.dayChoice === "tomorrow"
                        onClicked: inbox.chooseTomorrow()
                    }
                    ChoiceChip {
                        objectName: "review-inbox-day-pick"
                        text: inbox.pickDayText
                        glyph: Icons.calendarToday
                        selected: inbox.dayChoice === "other"
                        onClicked: {
                            dayPicker.selectedDate = inbox.targetDay
                            dayPicker.open()
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 22
                    Layout.rightMargin: 22
                    Layout.topMargin: 12
                    Layout.bottomMargin: 18
                    spacing: 10

                    Label {
                        objectName: "review-inbox-summary"
                        Layout.fillWidth: true
                        text: inbox.summary
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.textSize.body
                        color: Theme.palette.textSecondary
                    }

                    ActionButton {
                        objectName: "review-inbox-queue"
                        primary: true
                        text: inbox.queueText
                        enabled: inbox.canQueue
                        onClicked: inbox.queue()
                    }
                }
            }

            SnackBarHost {
                messenger: snackBars
            }
        }
    }

    // An icon button of the header.
    component HeaderButton: AbstractButton {
        id: headerButton

        property string tip
        property string glyph

        implicitWidth: 28
        implicitHeight: 28
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: tip
        Accessible.name: tip
        background: Rectangle {
            radius: 8
            color: Theme.palette.fill
        }
        contentItem: IconLabel {
            glyph: headerButton.glyph
            size: 16
            color: headerButton.enabled ? Theme.palette.textSecondary : Theme.palette.textMuted
        }
    }
}
