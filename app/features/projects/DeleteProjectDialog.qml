import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme

// Confirms deleting a project; closes with true when confirmed.
Dialog {
    id: dialog

    property string message
    property var result

    parent: Overlay.overlay
    modal: true
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    contentItem: Label {
        objectName: "delete-project-message"
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: Theme.bodyMedium
        color: Theme.palette.textSecondary
    }

    footer: DialogButtonBox {
        Button {
            text: "Cancel"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "delete-project-confirm"
            text: "Delete"
            flat: true
            Material.foreground: Theme.error
            onClicked: {
                dialog.result = true
                dialog.close()
            }
        }
    }

    onRejected: close()
}
