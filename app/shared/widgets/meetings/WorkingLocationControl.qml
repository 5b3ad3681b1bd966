import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// Today's working location as an icon, with where it is in the tooltip.
Item {
    id: control

    property real size: 16

    objectName: "working-location-control"
    implicitWidth: size + 6
    implicitHeight: size + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: location.tooltip

    WorkingLocationControlModel {
        id: location
    }

    IconLabel {
        anchors.centerIn: parent
        glyph: location.glyph
        size: control.size
        color: location.hasLocation ? "#9AA8B4" : Theme.palette.textMuted
    }

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered
    ToolTip.delay: 400
    ToolTip.text: location.tooltip
}
