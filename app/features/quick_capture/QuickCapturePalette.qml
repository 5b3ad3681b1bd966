import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.QuickCapture

// The quick-capture palette: one thought filed as a note, a task, a pin on the timed task or a link to
// read later. Opened by showQuickCapturePalette on the root navigator; every rule is in
// QuickCapturePaletteModel, and this view only shows it and forwards keys and clicks.
Popup {
    id: popup

    // From showQuickCapturePalette.
    property string browserUrl
    property string browserTitle
    property bool browserCaptureDenied: false
    property bool suppressToast: false
    property color barrierColor: Theme.dialogBarrier
    property int alignment: 0
    property var cardShadows: Theme.palette.overlayShadow
    property var result

    readonly property alias model: capture
    readonly property var modes: [
        { value: "note", label: "Note", keys: "Ctrl+1", key: "quick-capture-mode-note" },
        { value: "task", label: "Task", keys: "Ctrl+2", key: "quick-capture-mode-task" },
        { value: "pin", label: "Pin", keys: "Ctrl+3", key: "quick-capture-mode-pin" },
        { value: "readLater", label: "Read Later", keys: "Ctrl+4", key: "quick-capture-mode-read-later" }
    ]

    parent: Overlay.overlay
    modal: true
    focus: true
    // Escape goes through the model, which asks before dropping typed text; a click outside does nothing.
    closePolicy: Popup.NoAutoClose
    padding: 20
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: {
        if (!parent)
            return 0
        if (alignment & Qt.AlignVCenter)
            return Math.round((parent.height - height) / 2)
        if (alignment & Qt.AlignBottom)
            return parent.height - height - 24
        // Hung from the top of a window of its own (the capture panel), with room for its shadow.
        if (alignment & Qt.AlignTop)
            return 16
        return Math.max(16, Math.round(parent.height * 0.18))
    }
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.foreground: Theme.palette.textPrimary

    Overlay.modal: Rectangle {
        color: popup.barrierColor
    }

    background: Rectangle {
        radius: 16
        color: Theme.palette.surface
        border.width: Theme.hairline
        border.color: Theme.palette.border

        BoxShadows {
            radius: 16
            layers: popup.cardShadows
        }
    }

    onOpened: field.forceActiveFocus()
    onClosed: capture.closed()

    QuickCapturePaletteModel {
        id: capture

        browserUrl: popup.browserUrl
        browserTitle: popup.browserTitle
        browserCaptureDenied: popup.browserCaptureDenied
        suppressToast: popup.suppressToast
        onCloseRequested: popup.close()
        onDiscardRequested: discard.open()
        onFocusTextRequested: field.forceActiveFocus()
    }

    TaskCreationProjectsModel {
        id: projectChoices
    }

    Shortcut {
        enabled: popup.opened
        sequence: "Escape"
        onActivated: capture.dismiss()
    }
    Shortcut {
        enabled: popup.opened
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: capture.save()
    }
    Shortcut {
        enabled: popup.opened
        sequence: "Ctrl+1"
        onActivated: capture.chooseMode("note")
    }
    Shortcut {
        enabled: popup.opened
        sequence: "Ctrl+2"
        onActivated: capture.chooseMode("task")
    }
    Shortcut {
        enabled: popup.opened
        sequence: "Ctrl+3"
        onActivated: capture.chooseMode("pin")
    }
    Shortcut {
        enabled: popup.opened
        sequence: "Ctrl+4"
        onActivated: capture.chooseMode("readLater")
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Label {
                text: "Quick Capture"
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.title, 800)
                color: Theme.palette.textPrimary
                Layout.fillWidth: true
            }

            ToolButton {
                objectName: "quick-capture-close"
                flat: true
                implicitWidth: 32
                implicitHeight: 32
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered
                ToolTip.text: "Close"
                Accessible.name: "Close"
                onClicked: capture.dismiss()
                contentItem: IconLabel {
                    glyph: Icons.close
                    size: 18
                    color: Theme.palette.textMuted
                }
            }
        }

        // The mode segments; pin and read later show a dot once they have something to attach to.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: segments.implicitHeight + 6
            radius: 10
            color: Theme.palette.fillSubtle
            border.width: Theme.hairline
            border.color: Theme.palette.hairline

            RowLayout {
                id: segments

                anchors.fill: parent
                anchors.margins: 3
                spacing: 2

                Repeater {
                    model: popup.modes

                    AbstractButton {
                        id: segment

                        required property var modelData
                        readonly property bool selected: capture.mode === modelData.value
                        readonly property bool ready: modelData.value === "pin" ? capture.hasPinTarget
                                                    : modelData.value === "readLater" ? capture.hasLink : false

                        objectName: modelData.key
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 44
                        hoverEnabled: true
                        focusPolicy: Qt.NoFocus
                        enabled: !capture.saving
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.label
                        Accessible.checked: selected
                        onClicked: capture.chooseMode(modelData.value)

                        background: Rectangle {
                            radius: 8
                            color: segment.selected ? Theme.palette.surface
                                 : segment.hovered ? Theme.palette.fill : "transparent"
                            border.width: segment.selected ? Theme.hairline : 0
                            border.color: Theme.palette.border
                        }

                        contentItem: Column {
                            spacing: 1

                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 5

                                Label {
                                    text: segment.modelData.label
                                    textFormat: Text.PlainText
                                    font: Theme.uiFont(Theme.textSize.body, segment.selected ? 700 : 600)
                                    color: segment.selected ? Theme.palette.textPrimary : Theme.palette.textSecondary
                                }

                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: segment.ready
                                    width: 6
                                    height: 6
                                    radius: 3
                                    color: Theme.success
                                }
                            }

                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: segment.modelData.keys
                                textFormat: Text.PlainText
                                font: Theme.uiFont(Theme.textSize.micro, 500)
                                color: Theme.palette.textMuted
                            }
                        }
                    }
                }
            }
        }

        InferredModeNote {
            visible: capture.inferred
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, 84), 180)

            TextArea {
                id: field

                objectName: "quick-capture-text-field"
                text: capture.text
                placeholderText: capture.placeholder
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                color: Theme.palette.textPrimary
                selectByMouse: true
                readOnly: capture.saving
                leftPadding: 12
                rightPadding: 12
                topPadding: 10
                bottomPadding: 10
                onTextChanged: capture.text = text
                background: Rectangle {
                    radius: 10
                    color: Theme.palette.paper
                    border.width: field.activeFocus ? 1.5 : Theme.hairline
                    border.color: field.activeFocus ? Theme.accent : Theme.palette.border
                }
            }
        }

        // What the mode files the text with.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            visible: capture.mode === "note" || capture.mode === "task"

            TaskProjectSelector {
                objectName: "quick-capture-project"
                Layout.fillWidth: true
                projects: projectChoices.projects
                selectedId: capture.projectId
                onChanged: projectId => capture.chooseProject(projectId === capture.projectId ? "" : projectId)
            }

            Row {
                visible: capture.mode === "task"
                spacing: 8

                CaptureChip {
                    objectName: "quick-capture-backlog"
                    text: "Backlog"
                    selected: !capture.today
                    onClicked: capture.today = false
                }
                CaptureChip {
                    objectName: "quick-capture-today"
                    text: "Today"
                    selected: capture.today
                    onClicked: capture.today = true
                }
            }
        }

        Label {
            objectName: "quick-capture-pin-target"
            visible: capture.mode === "pin"
            Layout.fillWidth: true
            text: capture.pinLabel
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.uiFont(Theme.textSize.body, 600)
            color: capture.hasPinTarget ? Theme.palette.textSecondary : Theme.palette.textMuted
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            visible: capture.mode === "readLater"

            Label {
                objectName: "quick-capture-browser-hint"
                visible: capture.showBrowserHint
                Layout.fillWidth: true
                text: capture.browserHint
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.uiFont(Theme.textSize.caption, 500)
                color: Theme.palette.textSecondary
            }

            Label {
                objectName: "quick-capture-no-link"
                visible: capture.linkMissingText !== ""
                Layout.fillWidth: true
                text: capture.linkMissingText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.uiFont(Theme.textSize.caption, 500)
                color: Theme.palette.textMuted
            }

            Rectangle {
                objectName: "quick-capture-link-card"
                visible: capture.hasLink
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + 20
                radius: 10
                color: Theme.palette.paper
                border.width: Theme.hairline
                border.color: Theme.palette.border

                RowLayout {
                    id: card

                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10

                    ArticleFavicon {
                        source: capture.linkFavicon
                        size: 20
                        Layout.alignment: Qt.AlignTop
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            objectName: "quick-capture-link-title"
                            Layout.fillWidth: true
                            text: capture.linkTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.uiFont(Theme.textSize.body, 700)
                            color: Theme.palette.textPrimary
                        }
                        Label {
                            Layout.fillWidth: true
                            text: capture.linkDomain
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.uiFont(Theme.textSize.caption, 500)
                            color: Theme.palette.textMuted
                        }
                        RowLayout {
                            visible: capture.linkBadge !== ""
                            spacing: 8

                            Label {
                                objectName: "quick-capture-link-badge"
                                text: capture.linkBadge
                                textFormat: Text.PlainText
                                font: Theme.uiFont(Theme.textSize.label, 700)
                                color: capture.linkRead ? Theme.success : Theme.palette.textSecondary
                            }
                            DialogButton {
                                objectName: "quick-capture-mark-unread"
                                visible: capture.linkRead
                                implicitHeight: 26
                                text: "Mark unread"
                                onClicked: capture.markUnread()
                            }
                        }
                    }
                }
            }

            Row {
                visible: capture.hasLink && !capture.linkRead
                spacing: 8

                CaptureChip {
                    objectName: "quick-capture-later"
                    text: "Later"
                    selected: !capture.readToday
                    onClicked: capture.readToday = false
                }
                CaptureChip {
                    objectName: "quick-capture-read-today"
                    text: "Today"
                    selected: capture.readToday
                    onClicked: capture.readToday = true
                }
            }
        }

        Label {
            objectName: "quick-capture-error"
            visible: capture.error !== ""
            Layout.fillWidth: true
            text: capture.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.uiFont(Theme.textSize.caption, 600)
            color: Theme.error
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                text: "Ctrl+Return to save"
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.label, 500)
                color: Theme.palette.textMuted
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "quick-capture-save-button"
                text: "Save"
                filled: true
                enabled: capture.canSave
                onClicked: capture.save()
            }
        }
    }

    // Asked before typed text is dropped.
    DialogFrame {
        id: discard

        maxWidth: 360
        closePolicy: Popup.NoAutoClose
        onClosed: {
            if (capture.confirmingDismissal)
                capture.answerDiscard(false)
        }

        contentItem: ColumnLayout {
            spacing: 10

            Label {
                text: "Discard this capture?"
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.title, 800)
                color: Theme.palette.textPrimary
            }
            Label {
                text: "What you typed hasn’t been saved."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: Theme.uiFont(Theme.textSize.body, 500)
                color: Theme.palette.textSecondary
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                DialogButton {
                    objectName: "quick-capture-keep-editing"
                    text: "Keep editing"
                    // The answer goes once the question has gone, so the field can take the focus back.
                    onClicked: discard.close()
                }
                DialogButton {
                    objectName: "quick-capture-discard"
                    text: "Discard"
                    tone: Theme.error
                    onClicked: {
                        capture.answerDiscard(true)
                        discard.close()
                    }
                }
            }
        }
    }
}
