import QtQuick
import QtQuick.Controls
import Orvel.Theme
// Says that the filters hide everything in view.
Label {
    text: "Nothing matches the current filters."
    font: Theme.uiFont(12.5)
    color: Theme.palette.textMuted
    bottomPadding: 6
}
