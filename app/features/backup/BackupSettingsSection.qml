import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Backup
// The Backup & Restore pane; its settings come with backups.
Label {
    text: "These settings are not available in this version yet."
    wrapMode: Text.WordWrap
    font.family: Theme.fontFamily
    font.pixelSize: 13
    color: Theme.palette.textMuted
}
