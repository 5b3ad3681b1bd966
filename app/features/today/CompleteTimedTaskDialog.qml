import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// Asked when the task being timed is checked off: the timer has already stopped. "Complete" closes with
// true, "Cancel" and the barrier with false or nothing.
DialogFrame {
    id: dialog

    property string message
    property var result

    objectName: "complete-timed-task-dialog"

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            text: "Complete this task?"
            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "complete-timed-task-text"
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "complete-timed-task-cancel"
                text: "Cancel"
                onClicked: {
                    dialog.result = false
                    dialog.close()
                }
            }

            DialogButton {
                objectName: "complete-timed-task-complete"
                text: "Complete"
                tone: Theme.palette.successText
                onClicked: {
                    dialog.result = true
                    dialog.close()
                }
            }
        }
    }
}
