import QtQuick
import Orvel.Widgets
// A day (or panel) that takes a dragged task anywhere on its area; `hovered` is true while one is held
// over it, and a drop reports the task's payload.
Item {
    id: target

    default property alias content: holder.data
    readonly property bool hovered: area.containsDrag
    signal accept(var task)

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

    // Above the drop area, so targets inside it (insert slots) take their drops first.
    Item {
        id: holder
        anchors.fill: parent
    }
}
