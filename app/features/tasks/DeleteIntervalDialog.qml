import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// Asks before a work interval is deleted; `confirmed` follows "Delete" only.
Popup {
    id: dialog

    property string title
    property string text
    signal confirmed()

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(380, (parent ? parent.width : 380) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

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

    contentItem: ColumnLayout {
        spacing: 10

        Label {
            objectName: "delete-interval-title"
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSize.dialogTitle
            font.weight: Font.ExtraBold
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
            Layout.topMargin: 20
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }

        Label {
            objectName: "delete-interval-text"
            text: dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSize.bodyLarge
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 4

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "delete-interval-cancel"
                text: "Cancel"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: dialog.close()
            }

            Button {
                objectName: "delete-interval-confirm"
                text: "Delete"
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: Theme.error
                onClicked: {
                    dialog.close()
                    dialog.confirmed()
                }
            }
        }
    }
}
