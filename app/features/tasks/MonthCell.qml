import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks
// One day of the month grid: the date, the day's markers, a thin capacity bar while the day can still be
// planned, and up to three chips with a count of the rest. Chips take their own double taps.
Item {
    id: cell

    required property var modelData
    property var today
    property MeetingActions meetingActions: null
    signal select(var day)
    signal openTask(string taskId)
    signal dropTask(var task, var day)
    signal editSession(var day)
    signal locationMenu(var day, point screenPosition)

    readonly property var day: modelData.day

    // Whether a point of the cell lies on one of its chips, which handle their own gestures.
    function onChip(position) {
        const p = cell.mapToItem(chips, position.x, position.y)
        return chips.childAt(p.x, p.y) !== null
    }

    function openLocationMenu(position) {
        const global = cell.mapToGlobal(position.x, position.y)
        cell.locationMenu(cell.day, Qt.point(global.x, global.y))
    }

    objectName: "month-day-" + modelData.iso

    WorkDayTooltip {
        anchors.fill: parent
        day: cell.modelData.day
        currentDay: cell.today
        sessionStart: cell.modelData.sessionStart
        sessionEnd: cell.modelData.sessionEnd
        roundedDurationSeconds: cell.modelData.roundedDurationSeconds

        ScheduleTaskDropTarget {
            id: drop
            anchors.fill: parent
            onAccept: task => cell.dropTask(task, cell.day)

            Rectangle {
                id: box
                anchors.fill: parent
                clip: true
                color: drop.hovered || cell.modelData.isSelected ? Theme.palette.accentSoft
                     : cell.modelData.isWeekend ? Theme.palette.weekendShade : "transparent"

                Rectangle {
                    visible: cell.modelData.hasTopLine
                    width: parent.width
                    height: 0.5
                    color: Theme.palette.hairline
                }

                Rectangle {
                    visible: cell.modelData.hasLeftLine
                    width: 0.5
                    height: parent.height
                    color: Theme.palette.hairline
                }

                Rectangle {
                    objectName: "selected-ring"
                    anchors.fill: parent
                    anchors.margins: 1.5
                    visible: cell.modelData.isSelected
                    color: "transparent"
                    border.width: 1.5
                    border.color: Theme.accentInkDark
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 5
                    anchors.topMargin: 5
                    anchors.rightMargin: 5
                    anchors.bottomMargin: 4
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 3
                        spacing: 0

                        Rectangle {
                            objectName: "day-number"
                            readonly property bool isToday: cell.modelData.isToday
                            implicitWidth: Math.max(21, number.implicitWidth + 10)
                            implicitHeight: 21
                            radius: height / 2
                            color: isToday ? Theme.accent : "transparent"

                            Label {
                                id: number
                                anchors.centerIn: parent
                                text: cell.modelData.dayNumber
                                textFormat: Text.PlainText
                                font: Theme.uiFont(Theme.textSize.body, parent.isToday ? 700 : 600)
                                color: parent.isToday ? Theme.onAccent
                                     : cell.modelData.inMonth ? Theme.palette.textPrimary : Theme.palette.fillStrong
                            }
                        }

                        Item {
                            Layout.fillWidth: true
                        }

                        DayMarkerIcons {
                            visible: cell.modelData.markers.length > 0
                            markers: cell.modelData.markers
                            size: 12
                            color: Theme.monoColor
                            acceptsTaps: true
                            onWorkingLocationTapped: position => cell.locationMenu(cell.day, position)
                        }
                    }

                    DayCapacityBar {
                        objectName: "month-capacity"
                        Layout.fillWidth: true
                        Layout.bottomMargin: 4
                        visible: cell.modelData.capacity !== undefined
                        capacity: cell.modelData.capacity
                        barHeight: 3
                    }

                    Column {
                        id: chips
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                        clip: true
                        spacing: 2

                        Repeater {
                            model: cell.modelData.eventChips

                            MonthEventChip {
                                width: chips.width
                                meetingActions: cell.meetingActions
                            }
                        }

                        Repeater {
                            model: cell.modelData.taskChips

                            MonthTaskChip {
                                width: chips.width
                                onOpen: taskId => cell.openTask(taskId)
                            }
                        }

                        Label {
                            objectName: "month-more"
                            visible: cell.modelData.more > 0
                            leftPadding: 6
                            topPadding: 1
                            text: "+" + cell.modelData.more + " more"
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.textSize.micro
                            font.weight: 600
                            color: Theme.palette.textFaint
                        }
                    }
                }
            }
        }
    }

    TapHandler {
        onTapped: cell.select(cell.day)
        onDoubleTapped: eventPoint => {
            if (!cell.onChip(eventPoint.position) && cell.modelData.sessionEditable)
                cell.editSession(cell.day)
        }
        onLongPressed: cell.openLocationMenu(point.position)
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => {
            if (!cell.onChip(eventPoint.position))
                cell.openLocationMenu(eventPoint.position)
        }
    }
}
