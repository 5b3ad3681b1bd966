import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel
// Shows the active meeting recording: the elapsed time and "Stop" while it records, then that it is being
// transcribed.
StatusPill {
    id: pill

    required property AdaptiveShellModel shell
    readonly property bool recording: shell.recordingInProgress

    objectName: "recording-indicator"
    implicitWidth: row.implicitWidth + 12 + (recording ? 6 : 12)
    implicitHeight: Math.max(row.implicitHeight + 8, 32)

    RowLayout {
        id: row

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        IconLabel {
            glyph: pill.recording ? Icons.recording : Icons.transcribing
            size: 13
            color: pill.recording ? Theme.error : Theme.palette.textMuted
        }

        Label {
            Layout.leftMargin: 7
            text: pill.recording ? "Recording meeting" : "Transcribing meeting"
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.caption, 700)
            color: Theme.palette.textPrimary
        }

        Label {
            objectName: "recording-elapsed"
            Layout.leftMargin: 8
            visible: pill.recording
            text: pill.shell.recordingElapsed
            textFormat: Text.PlainText
            font: Theme.uiFont(Theme.textSize.caption, 500)
            color: Theme.palette.textMuted
        }

        Button {
            objectName: "recording-stop"
            Layout.leftMargin: 2
            visible: pill.recording
            flat: true
            text: "Stop"
            topInset: 0
            bottomInset: 0
            implicitHeight: 24
            leftPadding: 8
            rightPadding: 8
            topPadding: 0
            bottomPadding: 0
            onClicked: pill.shell.stopRecording()

            contentItem: Label {
                text: "Stop"
                font: Theme.uiFont(Theme.textSize.caption, 700)
                color: Theme.accent
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
