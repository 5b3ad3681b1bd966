import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// Marks a task that is being timed while its running time is not known yet: an accent dot in a pill.
Rectangle {
    id: chip

    readonly property string tip: "Active"

    objectName: "status-chip"
    implicitWidth: dot.width + 10
    implicitHeight: dot.height + 8
    radius: 99
    color: Theme.palette.accentSoft
    Accessible.role: Accessible.StaticText
    Accessible.name: tip

    Rectangle {
        id: dot
        anchors.centerIn: parent
        width: 5
        height: 5
        radius: 2.5
        color: Theme.accent
    }

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered
    ToolTip.delay: 400
    ToolTip.text: tip
}
