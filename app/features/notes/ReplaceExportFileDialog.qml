import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
// Asks before an export writes over a file the save dialog did not name; closes with true on "Replace".
Popup {
    id: dialog

    property string fileName
    property var result

    objectName: "replace-export-file-dialog"
    modal: true
    focus: true
    padding: 24
    width: Math.min(400, (parent ? parent.width : 400) - 48)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    Overlay.modal: Rectangle {
        color: Theme.dialogBarrier
    }

    background: Rectangle {
        radius: 14
        color: Theme.palette.surface
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: "Replace \"" + dialog.fileName + "\"?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.title
            font.weight: Font.ExtraBold
            color: Theme.palette.textPrimary
        }

        Label {
            Layout.fillWidth: true
            text: "A file with this name already exists. Replacing it overwrites what it holds."
            wrapMode: Text.Wrap
            lineHeight: 1.4
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.bodyLarge
            color: Theme.palette.textSecondary
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            spacing: 8

            Button {
                objectName: "replace-export-file-cancel"
                text: "Cancel"
                flat: true
                onClicked: {
                    dialog.result = false
                    dialog.close()
                }
            }

            Button {
                objectName: "replace-export-file-confirm"
                text: "Replace"
                highlighted: true
                Material.accent: Theme.error
                onClicked: {
                    dialog.result = true
                    dialog.close()
                }
            }
        }
    }
}
