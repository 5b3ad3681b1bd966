import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// Asks before a carried-over task is deleted, naming the time tracked on it. Closes with true only on
// "Delete"; "Cancel", Escape or a tap outside answer no.
DialogFrame {
    id: dialog

    property string text
    property var result

    objectName: "delete-task-dialog"
    maxWidth: 420

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            text: "Delete task?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.uiFont(Theme.textSize.title, 700)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "delete-task-text"
            text: dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.35
            font: Theme.uiFont(Theme.textSize.bodyLarge, 400)
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4

            DialogButton {
                objectName: "delete-task-cancel"
                text: "Cancel"
                onClicked: {
                    dialog.result = false
                    dialog.close()
                }
            }

            DialogButton {
                objectName: "delete-task-confirm"
                text: "Delete"
                tone: Theme.error
                focus: true
                onClicked: {
                    dialog.result = true
                    dialog.close()
                }
            }
        }
    }
}
