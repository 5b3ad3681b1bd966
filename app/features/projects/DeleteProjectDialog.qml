import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Projects

// Confirms deleting a project; closes with true when confirmed.
Popup {
    id: dialog

    property string title
    property string message
    property var result

    parent: Overlay.overlay
    modal: true
    padding: 20
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    closePolicy: Popup.CloseOnEscape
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
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.titleMedium
            color: Theme.palette.textPrimary
        }
        Label {
            objectName: "delete-project-message"
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.bodyMedium
            color: Theme.palette.textSecondary
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            ActionButton {
                text: "Cancel"
                onClicked: dialog.close()
            }
            ActionButton {
                objectName: "delete-project-confirm"
                text: "Delete"
                tint: Theme.error
                onClicked: {
                    dialog.result = true
                    dialog.close()
                }
            }
        }
    }
}
