import QtQuick
import QtQuick.Controls.Material.impl as MaterialImpl

// Drop shadows under a rounded box, drawn behind its parent: put it first inside the box (or as a sibling
// filling it) with the box's corner radius and the palette's shadow layers.
Item {
    id: root

    // boxShadow values, e.g. Theme.palette.cardShadow or [Theme.palette.raisedShadow].
    property var layers: []
    property real radius: 0

    anchors.fill: parent
    z: -1

    Repeater {
        model: root.layers

        MaterialImpl.RectangularGlow {
            required property var modelData

            x: modelData.offsetX
            y: modelData.offsetY
            width: root.width
            height: root.height
            color: modelData.color
            glowRadius: modelData.blur / 2
            spread: 0.05
            cornerRadius: root.radius + glowRadius
        }
    }
}
