import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
// Makes what it wraps draggable as a task, carrying `payload` (TaskDrag.payload(id, title, colour)): at
// once with a mouse, after a 500 ms press on touch screens. The wrapped item stays where it is, faded,
// while a chip in the project's colour follows the pointer; drop targets take TaskDrag.keys.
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

    function begin(position) {
        proxy.parent = source.Window.contentItem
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
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad | PointerDevice.Stylus
        cursorShape: Qt.ClosedHandCursor
        onActiveChanged: active ? source.begin(centroid.scenePosition) : source.finish()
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
        acceptedDevices: PointerDevice.TouchScreen
        onActiveChanged: {
            if (active) {
                source.begin(centroid.scenePosition)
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
        width: Math.min(240, feedbackLabel.implicitWidth + 24)
        height: 28
        radius: 8
        color: Theme.projectPalette(tone).tint
        border.width: 1.5
        border.color: tone
        Drag.keys: TaskDrag.keys
        Drag.source: source
        Drag.dragType: Drag.Internal
        Drag.hotSpot.x: 14
        Drag.hotSpot.y: 14

        Label {
            id: feedbackLabel
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            verticalAlignment: Text.AlignVCenter
            text: source.payload ? source.payload.title : ""
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: 600
            color: Theme.projectPalette(proxy.tone).ink
        }
    }
}
