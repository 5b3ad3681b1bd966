import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// How full a day is: a thin bar of planned work against the room left, green, amber or red, with the
// figures in a tooltip and, with showLabel, a one-line summary beside it. Today's bar also keeps the
// capacities current from minute to minute.
//
//   DayCapacityBar { capacity: day.capacity; width: 80 }
//   DayCapacityBar { capacity: today; showLabel: true; barHeight: 5 }
Item {
    id: root

    property var capacity
    property bool showLabel: false
    property real barHeight: 4

    implicitWidth: 120
    implicitHeight: Math.max(barHeight, showLabel ? summary.implicitHeight : 0)

    Accessible.role: Accessible.ProgressBar
    Accessible.name: model.summary

    DayCapacityBarModel {
        id: model
        capacity: root.capacity
    }

    RowLayout {
        anchors.fill: parent
        spacing: 10

        Rectangle {
            objectName: "capacity-track"
            Layout.fillWidth: true
            Layout.preferredHeight: root.barHeight
            Layout.alignment: Qt.AlignVCenter
            radius: height / 2
            color: Theme.palette.fill
            clip: true
            antialiasing: true

            Rectangle {
                objectName: "capacity-fill"
                width: parent.width * model.fill
                height: parent.height
                radius: height / 2
                color: model.color
                antialiasing: true
            }
        }

        Label {
            id: summary
            objectName: "capacity-summary"
            visible: root.showLabel
            text: model.summary
            textFormat: Text.PlainText
            font: Theme.monoFont(Theme.textSize.caption, 700)
            color: model.overfull ? Theme.error : Theme.palette.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.maximumWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter
        }
    }

    HoverHandler {
        id: hover
    }

    ToolTip.visible: hover.hovered && model.tooltip.length > 0
    ToolTip.delay: 400
    ToolTip.text: model.tooltip
}
