import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.QuickCapture
// The Quick Capture pane; its settings come with quick capture.
Label {
    text: "These settings are not available in this version yet."
    wrapMode: Text.WordWrap
    font.family: Theme.fontFamily
    font.pixelSize: 13
    color: Theme.palette.textMuted
}
