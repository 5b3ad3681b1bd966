import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// Asks for the name of a custom working location. Closes with the trimmed name on "Set" or Return (an
// empty one reads "Custom"), and with nothing on "Cancel", Escape or a tap outside.
DialogFrame {
    id: dialog

    // The name it opens with: the current custom location's.
    property string text
    property var result

    function accept() {
        dialog.result = field.text.trim()
        dialog.close()
    }

    objectName: "working-location-prompt"
    maxWidth: 380
    onOpened: field.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 14

        Label {
            text: "Custom working location"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.uiFont(Theme.textSize.title, 700)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        TextField {
            id: field

            objectName: "working-location-prompt-field"
            text: dialog.text
            placeholderText: "e.g. Client site, Coffee shop"
            selectByMouse: true
            Layout.fillWidth: true
            onAccepted: dialog.accept()
        }

        RowLayout {
            spacing: 8
            Layout.alignment: Qt.AlignRight

            DialogButton {
                objectName: "working-location-prompt-cancel"
                text: "Cancel"
                onClicked: dialog.close()
            }

            DialogButton {
                objectName: "working-location-prompt-set"
                text: "Set"
                filled: true
                onClicked: dialog.accept()
            }
        }
    }
}
