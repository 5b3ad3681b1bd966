import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// The working day's start and stop, corrected by hand. Opened by showWorkSessionEditor on the root
// navigator; closes with the new times, with "cleared" after "Reset", or with nothing. Every rule lives
// in WorkSessionEditorModel.
DialogFrame {
    id: dialog

    property date startedAt
    // Null while the day is running.
    property var endedAt: null
    property var result

    WorkSessionEditorModel {
        id: editor

        startedAt: dialog.startedAt
        endedAt: dialog.endedAt
        onCloseRequested: answer => {
            dialog.result = answer
            dialog.close()
        }
    }

    TimePickerDialog {
        id: startPicker

        onPicked: time => editor.pickStartTime(time)
    }

    TimePickerDialog {
        id: stopPicker

        onPicked: time => editor.pickEndTime(time)
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            objectName: "work-session-title"
            text: "Edit working day"
            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            text: "Adjust the recorded start and stop times for today."
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        TimeFieldButton {
            objectName: "work-session-start-time"
            label: "Start"
            text: editor.startText
            enabled: !editor.saving
            Layout.fillWidth: true
            onClicked: {
                startPicker.time = editor.startTime
                startPicker.open()
            }
        }

        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            TimeFieldButton {
                objectName: "work-session-stop-time"
                label: "Stop"
                text: editor.endText
                enabled: !editor.saving
                Layout.fillWidth: true
                onClicked: {
                    stopPicker.time = editor.endPickerTime
                    stopPicker.open()
                }
            }

            AbstractButton {
                id: clear

                objectName: "work-session-clear-stop"
                visible: editor.canClearEnd
                implicitWidth: 36
                implicitHeight: 36
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: "Clear stop time"
                Accessible.name: "Clear stop time"
                onClicked: editor.clearEnd()
                background: Rectangle {
                    radius: 10
                    color: clear.hovered ? Theme.palette.fill : "transparent"
                }
                contentItem: IconLabel {
                    glyph: Icons.close
                    size: 18
                    color: Theme.palette.textSecondary
                }
            }
        }

        DialogNotice {
            objectName: "work-session-error"
            visible: editor.error !== ""
            glyph: Icons.errorOutline
            tone: Theme.error
            text: editor.error
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.topMargin: 4

            DialogButton {
                objectName: "work-session-reset"
                text: "Reset"
                tone: Theme.error
                enabled: !editor.saving
                onClicked: editor.reset()
            }

            Item {
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "work-session-cancel"
                text: "Cancel"
                onClicked: dialog.close()
            }

            DialogButton {
                objectName: "work-session-save"
                text: editor.saving ? "Saving…" : "Save"
                filled: true
                enabled: editor.canSave
                onClicked: editor.save()
            }
        }
    }
}
