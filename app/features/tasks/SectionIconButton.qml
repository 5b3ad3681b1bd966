import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// A small icon button of an editor section, named by its tooltip.
AbstractButton {
    id: button

    property string glyph
    property string tip
    property color tint: Theme.palette.textSecondary

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: tip
    Accessible.name: tip

    background: Rectangle {
        radius: 8
        color: button.hovered && button.enabled ? Theme.palette.fill : "transparent"
    }

    contentItem: IconLabel {
        glyph: button.glyph
        size: 16
        color: button.tint
    }
}
