import QtQuick
import QtQuick.Controls
import Orvel.Widgets

// Wraps a day header or month cell: for a past day with a recorded work session, resting the pointer on
// it shows when work started and ended and how long it lasted. Other days show nothing.
//
//   WorkDayTooltip {
//       day: cell.day; currentDay: today
//       sessionStart: cell.sessionStart; sessionEnd: cell.sessionEnd
//       roundedDurationSeconds: cell.roundedDurationSeconds
//       DayHeader { ... }
//   }
Item {
    id: root

    property alias day: model.day
    property alias currentDay: model.currentDay
    property alias sessionStart: model.sessionStart
    property alias sessionEnd: model.sessionEnd
    property alias roundedDurationSeconds: model.roundedDurationSeconds
    readonly property alias text: model.text
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    WorkDayTooltipModel {
        id: model
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered && model.text.length > 0
    ToolTip.delay: 400
    ToolTip.text: model.text
}
