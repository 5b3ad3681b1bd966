import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// When a recorded meeting reaches its scheduled end: stop and transcribe, or keep recording for a while.
// Closes with "stop", "continue5", "continue10", "continue15" or "untilStopped"; only an answer closes it
// (or RecordingEndPrompt, once the recording stopped elsewhere).
DialogFrame {
    id: dialog

    property var result

    function answer(choice) {
        dialog.result = choice
        dialog.close()
    }

    maxWidth: 400
    closePolicy: Popup.NoAutoClose

    component SnoozeButton: DialogButton {
        outlined: true
        leftPadding: 8
        rightPadding: 8
        Layout.fillWidth: true
        Layout.preferredWidth: 1
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            objectName: "recording-end-title"
            text: "Meeting time is up"
            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            objectName: "recording-end-text"
            text: "This meeting was scheduled to end. Keep recording, or stop and transcribe what you have so far?"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeight: 1.3
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        Label {
            text: "Continue for"
            font: Theme.uiFont(Theme.textSize.caption, 600)
            color: Theme.palette.textMuted
            Layout.topMargin: 4
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            SnoozeButton {
                objectName: "recording-end-continue5"
                text: "5 min"
                onClicked: dialog.answer("continue5")
            }

            SnoozeButton {
                objectName: "recording-end-continue10"
                text: "10 min"
                onClicked: dialog.answer("continue10")
            }

            SnoozeButton {
                objectName: "recording-end-continue15"
                text: "15 min"
                onClicked: dialog.answer("continue15")
            }
        }

        DialogButton {
            objectName: "recording-end-until-stopped"
            text: "Continue until I stop it"
            outlined: true
            Layout.fillWidth: true
            onClicked: dialog.answer("untilStopped")
        }

        DestructiveButton {
            objectName: "recording-end-stop"
            text: "Stop recording"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4
            onClicked: dialog.answer("stop")
        }
    }
}
