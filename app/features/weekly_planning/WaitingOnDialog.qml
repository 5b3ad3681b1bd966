import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// Asks whom a carried-over task waits on. Closes with the field's text on "Wait" or Enter, and with nothing
// on "Cancel", Escape or a tap outside; the planner trims the answer and ignores a blank one.
DialogFrame {
    id: dialog

    property string taskTitle
    // Who or what "<title>" waits on.
    property string hint
    property var result

    function accept() {
        dialog.result = field.text
        dialog.close()
    }

    objectName: "waiting-on-dialog"
    maxWidth: 400
    onOpened: field.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 14

        Label {
            text: "Waiting on whom?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.uiFont(Theme.textSize.title, 700)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        TextField {
            id: field

            objectName: "waiting-on-field"
            placeholderText: dialog.hint
            selectByMouse: true
            Layout.fillWidth: true
            onAccepted: dialog.accept()
        }

        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight

            DialogButton {
                objectName: "waiting-on-cancel"
                text: "Cancel"
                onClicked: dialog.close()
            }

            DialogButton {
                objectName: "waiting-on-wait"
                text: "Wait"
                filled: true
                onClicked: dialog.accept()
            }
        }
    }
}
