import QtQuick
import Orvel.Widgets
// Where a dragged task can land: a day of the week's task band, a month cell, the backlog. It takes
// drops anywhere over its area, transparent parts included, and says while a task hovers over it so the
// content can light up.
//
//   ScheduleTaskDropTarget {
//       onAccept: task => model.taskDropped(index, task)
//       Rectangle { anchors.fill: parent; color: parent.hovering ? Theme.palette.accentSoft : "transparent" }
//   }
Item {
    id: target

    readonly property bool hovering: area.containsDrag
    default property alias content: body.data

    // A draggableTask dropped here.
    signal accept(var task)

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    Item {
        id: body
        anchors.fill: parent
    }

    DropArea {
        id: area
        anchors.fill: parent
        keys: TaskDrag.keys
        onDropped: drop => {
            const task = TaskDrag.payloadOf(drop.source)
            if (task === undefined)
                return
            drop.acceptProposedAction()
            target.accept(task)
        }
    }
}
