import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// Shown while Google sign-in waits for the browser. Cancel (or Escape) stops the sign-in; a tap beside
// the dialog does nothing, so a stray click cannot end a sign-in the user is finishing.
DialogFrame {
    id: dialog

    property var result

    maxWidth: 400
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        radius: 16
        color: Theme.palette.surface
        border.width: Theme.dark ? 0.5 : 0
        border.color: Theme.palette.border

        BoxShadows {
            radius: 16
            layers: [Theme.palette.raisedShadow]
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            spacing: 10

            BusyIndicator {
                padding: 0
                running: dialog.visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }

            Label {
                objectName: "calendar-sign-in-title"
                text: "Finishing Google sign-in"
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.bodyLarge, 700)
                color: Theme.palette.textPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Label {
            text: "Complete the sign-in in your browser. Orvel will connect the account automatically once Google sends you back."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.4
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        DialogButton {
            objectName: "calendar-sign-in-cancel"
            text: "Cancel"
            Layout.alignment: Qt.AlignRight
            onClicked: {
                dialog.result = "cancel"
                dialog.close()
            }
        }
    }
}
