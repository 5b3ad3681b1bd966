import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// When a working day left running from an earlier day ended. Opened by showForgottenStopPrompt on the
// root navigator; "Save" closes with the chosen end, "Cancel" and the barrier with nothing. Every rule
// lives in ForgottenStopPromptModel.
DialogFrame {
    id: dialog

    property date start
    property date proposedEnd
    property var result

    ForgottenStopPromptModel {
        id: prompt

        start: dialog.start
        proposedEnd: dialog.proposedEnd
    }

    TimePickerDialog {
        id: endPicker

        onPicked: time => prompt.pickEndTime(time)
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            objectName: "forgotten-stop-title"
            text: "Forgot to stop the timer?"
            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "forgotten-stop-text"
            text: prompt.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeight: 1.3
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        GridLayout {
            columns: 2
            columnSpacing: 16
            rowSpacing: 8
            Layout.fillWidth: true

            Label {
                text: "Started"
                font: Theme.uiFont(Theme.textSize.body, 700)
                color: Theme.palette.textPrimary
            }

            Label {
                objectName: "forgotten-stop-start-time"
                text: prompt.startText
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                color: Theme.palette.textPrimary
                Layout.fillWidth: true
            }

            Label {
                text: "Finished"
                font: Theme.uiFont(Theme.textSize.body, 700)
                color: Theme.palette.textPrimary
            }

            Item {
                implicitHeight: endButton.implicitHeight
                Layout.fillWidth: true

                DialogButton {
                    id: endButton

                    objectName: "forgotten-stop-end-time"
                    text: prompt.endText
                    outlined: true
                    onClicked: {
                        endPicker.time = prompt.endTime
                        endPicker.open()
                    }
                }
            }
        }

        DialogNotice {
            objectName: "forgotten-stop-error"
            visible: prompt.error !== ""
            glyph: Icons.errorOutline
            tone: Theme.error
            text: prompt.error
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.topMargin: 4

            Item {
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "forgotten-stop-cancel"
                text: "Cancel"
                onClicked: dialog.close()
            }

            DialogButton {
                objectName: "forgotten-stop-save"
                text: "Save"
                filled: true
                enabled: prompt.canSave
                onClicked: {
                    dialog.result = prompt.end
                    dialog.close()
                }
            }
        }
    }
}
