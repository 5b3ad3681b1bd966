import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// Asks before a finished recording is removed; closes with true only for "Remove". Opened by the recording
// panel on the root navigator.
DialogFrame {
    id: dialog

    property var result

    maxWidth: 420

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            objectName: "remove-recording-title"
            text: "Remove this recording?"
            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "remove-recording-text"
            text: "The recording's stored transcript and summary will be deleted, and you'll be able to record this meeting again. Anything already added to the meeting note stays."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeight: 1.3
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.topMargin: 4

            Item {
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "remove-recording-keep"
                text: "Keep recording"
                onClicked: {
                    dialog.result = false
                    dialog.close()
                }
            }

            DestructiveButton {
                objectName: "remove-recording-confirm"
                text: "Remove"
                onClicked: {
                    dialog.result = true
                    dialog.close()
                }
            }
        }
    }
}
