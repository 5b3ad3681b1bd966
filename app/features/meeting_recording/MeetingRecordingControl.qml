import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme

// Recording one meeting from its editor. Stands in until a recorder exists on this platform: the editor
// shows it only where recording is available.
Label {
    property string meetingId
    property var occurrenceStart: null
    property bool recordingShown: false

    objectName: "meeting-recording-control"
    visible: recordingShown
    text: "Recording is not available yet."
    wrapMode: Text.WordWrap
    font: Theme.uiFont(12.5, 500)
    color: Theme.palette.textMuted
    Layout.fillWidth: true
    Layout.topMargin: 8
}
