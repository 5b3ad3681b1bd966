import QtQuick
import Orvel.Theme
import Orvel.Widgets
// One icon of the app's icon font: `IconLabel { glyph: Icons.settings; size: 16; color: ... }`.
Text {
    property string glyph
    property real size: 16

    text: glyph
    textFormat: Text.PlainText
    font.family: Icons.family
    font.pixelSize: Math.round(size)
    width: Math.round(size)
    height: Math.round(size)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
