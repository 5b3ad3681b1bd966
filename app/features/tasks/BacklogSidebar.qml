import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// The backlog beside or over the calendars; it takes task drags.
Rectangle {
    objectName: "backlog-sidebar"
    color: Theme.palette.surface
    border.width: Theme.hairline
    border.color: Theme.palette.hairline

    Label {
        x: 16
        y: 16
        text: "Backlog"
        font: Theme.titleMedium
        color: Theme.palette.textPrimary
    }

    DropArea {
        anchors.fill: parent
        keys: TaskDrag.keys
        onDropped: drop => drop.acceptProposedAction()
    }
}
