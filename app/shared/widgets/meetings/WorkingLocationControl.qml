import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

// Today's working location as an icon, with where it is in the tooltip; a tap anywhere on it opens the
// working-location menu there.
Item {
    id: control

    property real size: 16
    // Where the menu's outcome is told: the Today screen's messenger.
    property SnackBarMessenger messenger: null

    objectName: "working-location-control"
    implicitWidth: size + 3
    implicitHeight: size
    Accessible.role: Accessible.Button
    Accessible.name: location.tooltip
    Accessible.onPressAction: location.openMenu(control.mapToGlobal(width / 2, height / 2))

    WorkingLocationControlModel {
        id: location

        messenger: control.messenger
    }

    IconLabel {
        objectName: "working-location-control-icon"
        anchors.centerIn: parent
        glyph: location.glyph
        size: control.size
        color: location.color
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: eventPoint => location.openMenu(control.mapToGlobal(eventPoint.position.x, eventPoint.position.y))
    }

    ToolTip.visible: hover.hovered
    ToolTip.delay: 400
    ToolTip.text: location.tooltip
}
