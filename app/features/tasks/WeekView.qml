import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks
// The week calendar of the Tasks tab: the toolbar and filters over a card with the seven days' header,
// their all-day events, the tasks of each day and an hour grid of meetings and tracked work. Everything
// it draws and every gesture's effect comes from WeekViewModel.
Item {
    id: view

    // The backlog beside the card when the window is wide; without it the toolbar toggles the overlay.
    property Component sidebar: null
    property bool backlogOpen: false
    signal toggleBacklog()

    readonly property alias weekModel: week

    WeekViewModel {
        id: week
        messenger: messenger
        columnWidth: Math.max(0, (grid.width - 56) / 7)
    }

    SnackBarMessenger {
        id: messenger
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CalendarToolbar {
            Layout.fillWidth: true
            title: week.title
            subtitle: week.subtitle
            previousAction: () => week.previousWeek()
            nextAction: () => week.nextWeek()
            todayAction: () => week.goToday()
            backlogOpen: view.backlogOpen
            backlogToggleAction: view.sidebar === null ? () => view.toggleBacklog() : null
            weeklyReportAction: () => week.openWeeklyReport()
            planWeekAction: () => week.planWeek()
        }

        ScheduleFilterBar {
            Layout.fillWidth: true
        }

        ScheduleFilterEmptyNotice {
            Layout.fillWidth: true
            visible: week.showEmptyNotice
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    id: card
                    objectName: "week-card"
                    anchors.fill: parent
                    anchors.leftMargin: 20
                    anchors.topMargin: 18
                    anchors.rightMargin: 20
                    anchors.bottomMargin: 24
                    radius: 16
                    color: Theme.palette.surface
                    border.width: 0.5
                    border.color: Theme.palette.hairline

                    BoxShadows {
                        layers: Theme.palette.cardShadow
                        radius: 16
                    }

                    Item {
                        id: grid
                        anchors.fill: parent
                        anchors.margins: 0.5
                        clip: true

                        Column {
                        id: bands
                        width: parent.width

                        // ---- Header ----
                        Row {
                            id: header
                            topPadding: 4

                            Item {
                                width: 56
                                height: 1
                            }

                            Repeater {
                                model: week.days

                                WorkDayTooltip {
                                    id: headerCell
                                    required property var modelData
                                    required property int index
                                    readonly property bool accented: modelData.isToday || modelData.isSelected
                                    objectName: modelData.key
                                    width: week.columnWidth
                                    height: cellColumn.implicitHeight + 16
                                    day: modelData.date
                                    currentDay: week.today
                                    sessionStart: modelData.sessionStart
                                    sessionEnd: modelData.sessionEnd
                                    roundedDurationSeconds: modelData.roundedDurationSeconds

                                    Rectangle {
                                        width: headerCell.width
                                        height: headerCell.height
                                        color: headerCell.modelData.isSelected && !headerCell.modelData.isToday
                                               ? Theme.palette.accentSoft
                                               : headerCell.modelData.isWeekend ? Theme.palette.weekendShade : "transparent"

                                        Rectangle {
                                            width: 0.5
                                            height: parent.height
                                            color: Theme.palette.hairline
                                        }

                                        Column {
                                            id: cellColumn
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            y: 8
                                            spacing: 3

                                            Label {
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                text: headerCell.modelData.weekday
                                                textFormat: Text.PlainText
                                                font.family: Theme.fontFamily
                                                font.pixelSize: Theme.textSize.label
                                                font.weight: 700
                                                font.letterSpacing: 0.5
                                                color: headerCell.accented ? Theme.accentInk : Theme.palette.textFaint
                                            }

                                            Rectangle {
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                width: 28
                                                height: 28
                                                radius: 14
                                                color: headerCell.modelData.isToday ? Theme.accent : "transparent"
                                                border.width: headerCell.modelData.isSelected
                                                              && !headerCell.modelData.isToday ? 1.5 : 0
                                                border.color: Theme.accentInkDark

                                                Label {
                                                    anchors.centerIn: parent
                                                    text: headerCell.modelData.dayNumber
                                                    textFormat: Text.PlainText
                                                    font: Theme.uiFont(Theme.textSize.title, 700)
                                                    color: headerCell.modelData.isToday ? Theme.onAccent
                                                           : headerCell.modelData.isSelected ? Theme.accentInk
                                                           : Theme.palette.textPrimary
                                                }
                                            }

                                            DayMarkerIcons {
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                visible: headerCell.modelData.markers.length > 0
                                                markers: headerCell.modelData.markers
                                                size: 13
                                                color: Theme.monoColor
                                                acceptsTaps: true
                                                onWorkingLocationTapped: position =>
                                                    week.headerSecondaryClicked(headerCell.index, position)
                                            }

                                            Item {
                                                visible: headerCell.modelData.hasCapacity
                                                width: headerCell.width - 24
                                                height: 6

                                                DayCapacityBar {
                                                    objectName: "week-capacity-" + headerCell.modelData.key
                                                    y: 3
                                                    width: parent.width
                                                    barHeight: 3
                                                    capacity: headerCell.modelData.capacity
                                                }
                                            }
                                        }

                                        TapHandler {
                                            acceptedButtons: Qt.LeftButton
                                            onSingleTapped: week.selectDay(headerCell.index)
                                            onDoubleTapped: week.headerDoubleClicked(headerCell.index)
                                            onLongPressed: week.headerSecondaryClicked(
                                                               headerCell.index,
                                                               point.globalPosition)
                                        }

                                        TapHandler {
                                            acceptedButtons: Qt.RightButton
                                            onTapped: eventPoint => week.headerSecondaryClicked(
                                                                       headerCell.index,
                                                                       eventPoint.globalPosition)
                                        }
                                    }
                                }
                            }
                        }

                        Rectangle {
                            width: bands.width
                            height: 0.5
                            color: Theme.palette.hairline
                        }

                        // ---- All-day strip ----
                        Item {
                            objectName: "week-all-day"
                            visible: week.hasAllDay
                            width: bands.width
                            height: visible ? allDayRow.implicitHeight + 10.5 : 0

                            Label {
                                width: 56
                                y: 8
                                rightPadding: 8
                                horizontalAlignment: Text.AlignRight
                                text: "all-day"
                                font: Theme.monoFont(Theme.textSize.micro, 500)
                                color: Theme.palette.textFaint
                            }

                            Row {
                                id: allDayRow
                                x: 56
                                y: 5

                                Repeater {
                                    model: week.days

                                    Item {
                                        id: allDayColumn
                                        required property var modelData
                                        width: week.columnWidth
                                        height: Math.max(chipColumn.implicitHeight, 24)

                                        Rectangle {
                                            width: 0.5
                                            height: parent.height
                                            color: Theme.palette.hairline
                                        }

                                        Column {
                                        id: chipColumn
                                        x: 3

                                        Repeater {
                                            model: allDayColumn.modelData.allDay

                                            MeetingRsvpTreatment {
                                                id: allDayChip
                                                required property var modelData
                                                objectName: "week-all-day-" + modelData.id
                                                responseStatus: modelData.responseStatus
                                                blockColor: modelData.color
                                                radius: 6
                                                coloredSurface: true
                                                width: allDayColumn.width - 6
                                                height: 24

                                                Rectangle {
                                                    y: 2
                                                    width: parent.width
                                                    height: 20
                                                    radius: 6
                                                    color: allDayChip.modelData.color

                                                    OverflowTooltipText {
                                                        anchors.fill: parent
                                                        leftPadding: 9
                                                        rightPadding: 9
                                                        verticalAlignment: Text.AlignVCenter
                                                        text: allDayChip.modelData.title
                                                        font: Theme.uiFont(Theme.textSize.caption, 600)
                                                        color: Theme.onAccent
                                                    }
                                                }
                                            }
                                        }
                                        }
                                    }
                                }
                            }

                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 0.5
                                color: Theme.palette.border
                            }
                        }

                        // ---- Task band ----
                        Item {
                            objectName: "week-task-band"
                            width: bands.width
                            height: taskRow.height + 12.5

                            Label {
                                width: 56
                                y: 11
                                rightPadding: 8
                                horizontalAlignment: Text.AlignRight
                                text: "tasks"
                                font: Theme.monoFont(Theme.textSize.micro, 500)
                                color: Theme.palette.textFaint
                            }

                            Row {
                                id: taskRow
                                x: 56
                                y: 6
                                height: {
                                    let tallest = 34
                                    for (let i = 0; i < taskRepeater.count; ++i) {
                                        const target = taskRepeater.itemAt(i)
                                        if (target)
                                            tallest = Math.max(tallest, target.flowHeight)
                                    }
                                    return tallest
                                }

                                Repeater {
                                    id: taskRepeater
                                    model: week.days

                                    ScheduleTaskDropTarget {
                                        id: dayTarget
                                        required property var modelData
                                        required property int index
                                        readonly property real flowHeight: chips.implicitHeight
                                        objectName: "week-tasks-" + modelData.key
                                        width: week.columnWidth
                                        height: taskRow.height
                                        onAccept: task => week.taskDropped(dayTarget.index, task)

                                        Rectangle {
                                            width: dayTarget.width
                                            height: dayTarget.height
                                            color: dayTarget.hovering ? Theme.palette.accentSoft : "transparent"

                                            Rectangle {
                                                width: 0.5
                                                height: parent.height
                                                color: Theme.palette.hairline
                                            }
                                        }

                                        Flow {
                                            id: chips
                                            x: 4
                                            width: dayTarget.width - 8
                                            spacing: 4

                                            Repeater {
                                                model: dayTarget.modelData.tasks

                                                ScheduleTaskDragSource {
                                                    id: chip
                                                    required property var modelData
                                                    readonly property var tone: Theme.projectPalette(modelData.color, Theme.dark)
                                                    objectName: "week-task-" + modelData.taskId
                                                    payload: TaskDrag.payload(modelData.taskId, modelData.title,
                                                                              modelData.color)
                                                    width: Math.min(150, chipLabel.implicitWidth, chips.width)
                                                    height: 22

                                                    Rectangle {
                                                        readonly property var outline: Theme.taskOutline(chip.tone.base, 6, Theme.dark)
                                                        width: chip.width
                                                        height: chip.height
                                                        radius: outline.radius
                                                        color: outline.fill
                                                        border.width: outline.borderWidth
                                                        border.color: outline.borderColor
                                                        opacity: chip.modelData.isDone ? 0.55 : 1

                                                        OverflowTooltipText {
                                                            id: chipLabel
                                                            anchors.fill: parent
                                                            leftPadding: 8
                                                            rightPadding: 8
                                                            verticalAlignment: Text.AlignVCenter
                                                            text: chip.modelData.title
                                                            font.family: Theme.fontFamily
                                                            font.pixelSize: Theme.textSize.label
                                                            font.weight: 600
                                                            font.strikeout: chip.modelData.isDone
                                                            color: chip.tone.ink
                                                        }
                                                    }

                                                    TapHandler {
                                                        onDoubleTapped: week.taskDoubleClicked(chip.modelData.taskId)
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }

                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 0.5
                                color: Theme.palette.hairline
                            }
                        }

                        }

                        // ---- Hour grid ----
                        Flickable {
                            id: hours
                            objectName: "week-grid"
                            anchors.top: bands.bottom
                            anchors.bottom: parent.bottom
                            width: parent.width
                            contentWidth: width
                            contentHeight: week.gridHeight
                            boundsBehavior: Flickable.StopAtBounds
                            clip: true
                            ScrollBar.vertical: ScrollBar {}

                            Column {
                                y: 0
                                width: 56

                                Repeater {
                                    model: week.hourLabels

                                    Label {
                                        required property string modelData
                                        width: 56
                                        height: 120
                                        rightPadding: 8
                                        horizontalAlignment: Text.AlignRight
                                        text: modelData
                                        textFormat: Text.PlainText
                                        font: Theme.monoFont(Theme.textSize.label, 500)
                                        color: Theme.palette.textFaint
                                    }
                                }
                            }

                            Row {
                                x: 56

                                Repeater {
                                    model: week.days

                                    Item {
                                        id: column
                                        required property var modelData
                                        required property int index
                                        objectName: "week-column-" + modelData.key
                                        width: week.columnWidth
                                        height: week.gridHeight

                                        Rectangle {
                                            anchors.fill: parent
                                            color: column.modelData.isSelected ? Theme.accentWash
                                                   : column.modelData.isWeekend ? Theme.palette.weekendShade : "transparent"
                                        }

                                        Rectangle {
                                            width: 0.5
                                            height: parent.height
                                            color: Theme.palette.hairline
                                        }

                                        Repeater {
                                            model: week.lastHour - week.firstHour

                                            Rectangle {
                                                required property int index
                                                y: index * 120
                                                width: column.width
                                                height: 0.5
                                                color: Theme.palette.hairline
                                            }
                                        }

                                        TapHandler {
                                            onSingleTapped: week.selectDay(column.index)
                                        }

                                        BlankSlotSelector {
                                            anchors.fill: parent
                                            day: column.modelData.date
                                            startHour: week.firstHour
                                            hourCount: week.lastHour - week.firstHour
                                            hourHeight: 120
                                            snapMinutes: 15
                                            defaultMinutes: 30
                                            color: Theme.accent
                                            onSelected: (start, end) => week.slotSelected(column.index, start, end)
                                        }

                                        Repeater {
                                            model: column.modelData.blocks

                                            WeekBlock {
                                                required property var modelData
                                                block: modelData
                                                onOpen: week.blockDoubleClicked(column.index, modelData.index)
                                                onMenu: position => week.blockSecondaryClicked(
                                                            column.index, modelData.index, position)
                                            }
                                        }
                                    }
                                }
                            }

                            Item {
                                objectName: "week-now-line"
                                visible: week.nowLineVisible
                                x: 56
                                y: week.nowLineY
                                width: hours.width - 56
                                z: 10

                                Rectangle {
                                    x: -3.5
                                    y: -3.5
                                    width: 7
                                    height: 7
                                    radius: 3.5
                                    color: Theme.error
                                }

                                Rectangle {
                                    x: 3.5
                                    y: -0.75
                                    width: parent.width - 3.5
                                    height: 1.5
                                    color: Theme.error
                                }
                            }
                        }
                    }
                }
            }

            Loader {
                objectName: "backlog-beside"
                Layout.preferredWidth: 286
                Layout.fillHeight: true
                visible: active
                active: view.sidebar !== null
                sourceComponent: view.sidebar
            }
        }
    }

    SnackBarHost {
        messenger: messenger
    }
}
