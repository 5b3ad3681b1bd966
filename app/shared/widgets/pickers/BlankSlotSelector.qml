import QtQuick
import Orvel.Theme
import Orvel.Widgets
// Laid over the empty background of an hour grid: a double tap proposes a slot of the default length
// from the tapped quarter hour, a drag proposes the range it covers. `selected(start, end)` reports the
// proposal; the caller decides what to create.
Item {
    id: selector

    property alias day: selection.day
    property alias startHour: selection.startHour
    property alias hourCount: selection.hourCount
    property alias hourHeight: selection.hourHeight
    property alias snapMinutes: selection.snapMinutes
    property alias defaultMinutes: selection.defaultMinutes
    property alias singleTapSelects: selection.singleTapSelects
    property color color: Theme.accent
    signal selected(date start, date end)

    implicitHeight: selection.gridHeight

    BlankSlotSelection {
        id: selection

        onSelected: (start, end) => selector.selected(start, end)
    }

    TapHandler {
        onSingleTapped: eventPoint => selection.tap(eventPoint.position.y)
        onDoubleTapped: eventPoint => {
            selection.doubleTapDown(eventPoint.position.y)
            selection.doubleTap()
        }
    }

    DragHandler {
        id: drag

        target: null
        onActiveChanged: {
            if (active) {
                selection.panDown(centroid.pressPosition.y)
                selection.panStart(centroid.position.y)
            } else {
                selection.panEnd()
            }
        }
        onCentroidChanged: if (active) selection.panUpdate(centroid.position.y)
        onCanceled: selection.panCancel()
    }

    Rectangle {
        visible: selection.dragging
        x: 0
        width: parent.width
        y: selection.selectionTop
        height: selection.selectionBottom - selection.selectionTop
        radius: 8
        color: Qt.rgba(selector.color.r, selector.color.g, selector.color.b, 0.16)
        border.width: 1
        border.color: selector.color
    }
}
