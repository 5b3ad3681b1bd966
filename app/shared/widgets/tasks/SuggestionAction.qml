import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// A small icon button of a suggested row.
AbstractButton {
    id: action

    property string glyph
    property string tip
    property color tone: Theme.palette.textMuted

    implicitWidth: 24
    implicitHeight: 24
    padding: 4
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: tip
    Accessible.name: tip
    contentItem: IconLabel {
        glyph: action.glyph
        size: 15
        color: action.tone
    }
}
