import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// Makes what it wraps draggable as a task, carrying `payload` (TaskDrag.payload(id, title, colour)): on
// the first move with a mouse, after a 500 ms press on touch screens. The wrapped item stays where it is
// at 35 % opacity while a small card with the task's colour and title follows the pointer, held at the
// point where it was grabbed; drop targets take TaskDrag.keys.
//
//   ScheduleTaskDragSource {
//       payload: TaskDrag.payload(task.id, task.title, task.color)
//       TaskChip { width: parent.width }
//   }
Item {
    id: source

    property var payload
    readonly property bool dragging: proxy.Drag.active
    default property alias content: body.data

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    function begin(position, grab) {
        proxy.parent = source.Window.contentItem
        proxy.Drag.hotSpot.x = Math.max(0, Math.min(grab.x, proxy.width))
        proxy.Drag.hotSpot.y = Math.max(0, Math.min(grab.y, proxy.height))
        follow(position)
        proxy.Drag.active = true
    }

    function follow(position) {
        proxy.x = position.x - proxy.Drag.hotSpot.x
        proxy.y = position.y - proxy.Drag.hotSpot.y
    }

    function finish() {
        if (proxy.Drag.active)
            proxy.Drag.drop()
    }

    Item {
        id: body
        objectName: "drag-source-body"
        width: source.width
        height: source.height
        opacity: source.dragging ? 0.35 : 1
    }

    DragHandler {
        id: pointerDrag
        target: null
        enabled: !TaskDrag.touchPlatform
        // The desktop drags on the first move with the button down, and a list around the source does
        // not take the drag over to scroll.
        dragThreshold: 1
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad | PointerDevice.Stylus
        cursorShape: Qt.ClosedHandCursor
        onActiveChanged: active ? source.begin(centroid.scenePosition, centroid.pressPosition) : source.finish()
        onCentroidChanged: if (active) source.follow(centroid.scenePosition)
    }

    // On touch the finger scrolls lists, so a drag only starts once it has rested on the row.
    TapHandler {
        enabled: TaskDrag.touchPlatform
        acceptedDevices: PointerDevice.TouchScreen
        longPressThreshold: 0.5
        onLongPressed: touchDrag.armed = true
    }

    DragHandler {
        id: touchDrag
        property bool armed: false
        target: null
        enabled: TaskDrag.touchPlatform && armed
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
        acceptedDevices: PointerDevice.TouchScreen
        onActiveChanged: {
            if (active) {
                source.begin(centroid.scenePosition, centroid.pressPosition)
            } else {
                armed = false
                source.finish()
            }
        }
        onCentroidChanged: if (active) source.follow(centroid.scenePosition)
    }

    Rectangle {
        id: proxy

        readonly property color tone: source.payload && source.payload.color && source.payload.color.valid
                                      ? source.payload.color : Theme.accent

        objectName: "task-drag-feedback"
        visible: Drag.active
        z: 1000
        width: Math.min(220, feedbackRow.implicitWidth + 18)
        height: feedbackRow.implicitHeight + 10
        radius: 7
        color: Theme.palette.surface
        border.width: 1
        border.color: tone
        Drag.keys: TaskDrag.keys
        Drag.source: source
        Drag.dragType: Drag.Internal

        BoxShadows {
            layers: Theme.palette.cardShadow
            radius: 7
        }

        Row {
            id: feedbackRow
            x: 9
            y: 5
            width: Math.min(implicitWidth, 220 - 18)
            spacing: 7

            Rectangle {
                objectName: "task-drag-dot"
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: proxy.tone
            }

            Label {
                id: feedbackLabel
                width: Math.min(implicitWidth, 220 - 18 - 14)
                text: source.payload ? source.payload.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.caption
                font.weight: 600
                color: Theme.palette.textPrimary
            }
        }
    }
}
