import QtQuick
import QtQuick.Controls
import Orvel.Theme
// Recording one meeting from its editor. Stands in until a recorder exists on this platform: the editor
// shows it only where recording is available.
Label {
    property string meetingId
    property var occurrenceStart: null

    objectName: "meeting-recording-control"
    text: "Recording is not available yet."
    wrapMode: Text.WordWrap
    font: Theme.uiFont(12.5, 500)
    color: Theme.palette.textMuted
}
