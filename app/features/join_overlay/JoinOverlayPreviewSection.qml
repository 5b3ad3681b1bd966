import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.JoinOverlay
// The Meetings pane; the join overlay's settings come with the overlay.
Label {
    text: "These settings are not available in this version yet."
    wrapMode: Text.WordWrap
    font.family: Theme.fontFamily
    font.pixelSize: 13
    color: Theme.palette.textMuted
}
