import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
// Asks before a note is deleted; closes with true only on "Delete".
Popup {
    id: dialog

    property string noteTitle
    property var result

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
            objectName: "delete-note-title"
            Layout.fillWidth: true
            text: "Delete \"" + dialog.noteTitle + "\"?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textSize.title
            font.weight: Font.ExtraBold
            color: Theme.palette.textPrimary
        }

        Label {
            Layout.fillWidth: true
            text: "This can't be undone."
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
                objectName: "delete-note-cancel"
                text: "Cancel"
                flat: true
                onClicked: {
                    dialog.result = false
                    dialog.close()
                }
            }

            Button {
                id: confirm

                objectName: "delete-note-confirm"
                text: "Delete"
                implicitHeight: 36
                leftPadding: 16
                rightPadding: 16
                topPadding: 9
                bottomPadding: 9
                onClicked: {
                    dialog.result = true
                    dialog.close()
                }

                background: Rectangle {
                    radius: 10
                    color: confirm.down ? Qt.darker(Theme.error, 1.1) : Theme.error
                }

                contentItem: Label {
                    text: confirm.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.textSize.bodyLarge
                    font.weight: Font.DemiBold
                    color: Theme.onAccent
                }
            }
        }
    }
}
