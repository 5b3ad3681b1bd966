import QtQuick
import Orvel.Theme
import Orvel.Widgets
// A place to drop a task, just above what it wraps (a row, an empty drop zone, a list's trailing space).
// While a task is held over it a thin accent bar opens there; a drop reports the task's payload.
//
//   TaskInsertTarget {
//       onAccept: task => list.drop(task, index)
//       TaskRowCard { width: parent.width; ... }
//   }
Item {
    id: slot

    default property alias content: holder.data
    // Off: the slot only lays out what it wraps and takes no drops.
    property bool accepting: true
    readonly property bool hovered: area.containsDrag
    property real reveal: hovered ? 1 : 0
    signal accept(var task)

    implicitWidth: holder.childrenRect.width
    implicitHeight: 8 * reveal + holder.childrenRect.height

    Behavior on reveal {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }

    Rectangle {
        objectName: "insert-indicator"
        y: 4 * slot.reveal
        width: slot.width
        height: 3 * slot.reveal
        radius: 2
        visible: slot.reveal > 0
        color: Theme.accent
    }

    Item {
        id: holder
        y: 8 * slot.reveal
        width: slot.width
        height: childrenRect.height
    }

    DropArea {
        id: area
        anchors.fill: parent
        enabled: slot.accepting
        keys: TaskDrag.keys
        onDropped: drop => {
            const task = TaskDrag.payloadOf(drop.source)
            if (task === undefined)
                return
            drop.acceptProposedAction()
            slot.accept(task)
        }
    }
}
