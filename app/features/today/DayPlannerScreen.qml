import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// Today, the home screen: the day's schedule and tasks, the work-day clock and the ways to add work.
// Wide, a toolbar over the timeline and the side panel; narrow (or in the phone form) one scrolling
// column with a floating add button. Every rule is DayPlannerScreenModel's.
Item {
    id: screen

    objectName: "day-planner-screen"

    DayPlannerScreenModel {
        id: screenModel
        width: screen.width
    }

    MeetingActions {
        id: meetingActions
        messenger: screenModel.messenger
    }

    // Both add buttons open the same menu, below the toolbar's and above the floating one.
    AppMenu {
        id: addMenu

        function openAt(anchor, above) {
            parent = anchor
            x = above ? anchor.width - implicitWidth : 0
            y = above ? -implicitHeight - 6 : anchor.height + 4
            open()
        }

        objectName: "today-add-menu"
        font.family: Theme.fontFamily

        AppMenuItem {
            objectName: "add-menu-new-task"
            text: "New task"
            onTriggered: screenModel.chooseAddEntry(0)
        }
        AppMenuItem {
            objectName: "add-menu-code-review"
            text: "Code review"
            onTriggered: screenModel.chooseAddEntry(2)
        }
        AppMenuItem {
            objectName: "add-menu-review-inbox"
            text: "Review inbox…"
            onTriggered: screenModel.chooseAddEntry(3)
        }
        AppMenuItem {
            objectName: "add-menu-jira"
            text: "Add from Jira…"
            onTriggered: screenModel.chooseAddEntry(1)
        }
    }

    component ReportLink: ToolButton {
        property DayPlannerScreenModel screen

        objectName: "today-report-link"
        implicitWidth: 34
        implicitHeight: 34
        padding: 0
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: "Weekly report"
        Accessible.name: "Weekly report"
        onClicked: screen.openWeeklyReport()
        contentItem: IconLabel {
            glyph: Icons.weeklyReport
            size: 20
            color: Theme.palette.textSecondary
        }
    }

    component HeaderMarkers: Row {
        id: headerMarkers

        property DayPlannerScreenModel screen
        property real iconSize: 16

        spacing: 4

        DayMarkerIcons {
            anchors.verticalCenter: parent.verticalCenter
            visible: headerMarkers.screen.outOfOfficeMarkers.length > 0
            markers: headerMarkers.screen.outOfOfficeMarkers
            size: headerMarkers.iconSize
            color: Theme.monoColor
        }

        WorkingLocationControl {
            anchors.verticalCenter: parent.verticalCenter
            size: headerMarkers.iconSize
            messenger: headerMarkers.screen.messenger
        }
    }

    // A filled button drawn the same under every style: an icon, and a label when given.
    component FilledButton: AbstractButton {
        id: filled

        property string glyph
        property string label
        property real glyphSize: 18
        property real radius: 8
        property color fill: Theme.accent
        property color ink: Theme.onAccent
        property string tip
        property bool raised: false

        hoverEnabled: true
        leftPadding: label.length > 0 ? 12 : 6
        rightPadding: label.length > 0 ? 14 : 6
        implicitHeight: 34
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        Accessible.name: tip.length > 0 ? tip : label
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 400
        ToolTip.text: tip

        background: Rectangle {
            radius: filled.radius
            color: filled.down ? Qt.darker(filled.fill, 1.15) : filled.hovered ? Qt.lighter(filled.fill, 1.08)
                                                                                 : filled.fill

            BoxShadows {
                visible: filled.raised
                radius: filled.radius
                layers: Theme.palette.floatingShadow
            }
        }

        contentItem: Row {
            spacing: 4

            IconLabel {
                anchors.verticalCenter: parent.verticalCenter
                glyph: filled.glyph
                size: filled.glyphSize
                color: filled.ink
            }

            Label {
                anchors.verticalCenter: parent.verticalCenter
                visible: filled.label.length > 0
                text: filled.label
                textFormat: Text.PlainText
                font: Theme.uiFont(Theme.textSize.body, 700)
                color: filled.ink
            }
        }
    }

    Loader {
        objectName: screenModel.wide ? "today-wide" : "today-narrow"
        anchors.fill: parent
        // Nothing to lay out before the screen has a size.
        active: screen.width > 0 && screen.height > 0
        sourceComponent: screenModel.wide ? wideLayout : narrowLayout
    }

    SnackBarHost {
        messenger: screenModel.messenger
    }

    Component {
        id: wideLayout

        ColumnLayout {
            spacing: 0

            Rectangle {
                objectName: "today-toolbar"
                Layout.fillWidth: true
                Layout.preferredHeight: 58
                color: Theme.palette.background

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 0.5
                    color: Theme.palette.border
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 20
                    anchors.rightMargin: 20
                    spacing: 12

                    Item {
                        id: leading

                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true

                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: screenModel.toolbarShowsTitle(leading.width)
                            spacing: 12

                            Label {
                                objectName: "today-title"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Today"
                                font: Theme.uiFont(Theme.textSize.headlineLarge, 800)
                                color: Theme.palette.textPrimary
                            }

                            Label {
                                objectName: "today-long-date"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: screenModel.toolbarShowsDate(leading.width)
                                text: screenModel.longDate
                                textFormat: Text.PlainText
                                font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                                color: Theme.palette.textSecondary
                            }

                            HeaderMarkers {
                                anchors.verticalCenter: parent.verticalCenter
                                screen: screenModel
                                iconSize: 16
                            }
                        }
                    }

                    WorkSessionControl {
                        screen: screenModel
                        compact: true
                    }

                    ReportLink {
                        screen: screenModel
                    }

                    // The split "New" button: the main part adds a task, the arrow opens the add menu.
                    Row {
                        spacing: 1

                        FilledButton {
                            objectName: "today-new-task"
                            glyph: Icons.add
                            label: "New"
                            onClicked: screenModel.newTask()
                        }

                        FilledButton {
                            id: addOptions

                            objectName: "today-add-options"
                            glyph: Icons.dropDown
                            tip: "More add options"
                            onClicked: addMenu.openAt(addOptions, false)
                        }
                    }
                }
            }

            ScheduleFilterBar {
                Layout.fillWidth: true
            }

            ScheduleFilterEmptyNotice {
                visible: screenModel.filtersHideEverything
                Layout.fillWidth: true
                Layout.margins: 12
                Layout.leftMargin: 20
            }

            // What other features add to the day (the briefing, the plan-week prompt), scrolled when tall.
            ScrollView {
                // No room at all while every card is hidden.
                visible: wideCards.implicitHeight > 0
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 12
                Layout.preferredHeight: Math.min(wideCards.implicitHeight, screen.height * 0.45)
                contentWidth: availableWidth

                ColumnLayout {
                    id: wideCards
                    width: parent.width
                    spacing: 12

                    FeatureSlot {
                        name: "today.cards"
                        context: ({ messenger: screenModel.messenger })
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                TodayTimeline {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // Blocks beyond the view wait until the task list has its rows.
                    screenReady: todaySidePanel.listLoaded
                    items: screenModel.timedValues
                    allDayItems: screenModel.allDayValues
                    timerState: screenModel.timerState
                    businessHours: screenModel.businessHours
                    today: screenModel.today
                    messenger: screenModel.messenger
                    onToggle: taskId => screenModel.toggle(taskId)
                }

                TodaySidePanel {
                    id: todaySidePanel

                    Layout.preferredWidth: screenModel.sidePanelWidth
                    Layout.fillHeight: true
                    groups: screenModel.groups
                    timerState: screenModel.timerState
                    carryOverCount: screenModel.carryOverCount
                    messenger: screenModel.messenger
                    idlePrompt: screenModel.idlePromptShown ? sidePanelIdlePrompt : null
                    onToggle: taskId => screenModel.toggle(taskId)
                    onStart: taskId => screenModel.startTimer(taskId)
                    onStop: screenModel.stopTimer()
                    onCarryOver: screenModel.carryOver()
                }

                Component {
                    id: sidePanelIdlePrompt

                    IdleWorkPrompt {
                        task: screenModel.idleTask
                        onStart: screenModel.startSuggested()
                        onLater: screenModel.snoozeIdlePrompt()
                        onDismiss: screenModel.dismissIdlePrompt()
                    }
                }
            }
        }
    }

    Component {
        id: narrowLayout

        Item {
            Flickable {
                id: scroller

                objectName: "today-narrow-scroll"
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.implicitHeight + 32 + 88
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: ScrollBar {
                }

                ColumnLayout {
                    id: column

                    x: 16
                    y: 16
                    width: scroller.width - 32
                    spacing: 14

                    RowLayout {
                        Layout.fillWidth: true

                        Label {
                            objectName: "today-greeting"
                            Layout.fillWidth: true
                            text: screenModel.greeting
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.titleMedium
                            color: Theme.palette.textSecondary
                        }

                        Image {
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            source: Theme.assetImage("avatar.png")
                            sourceSize: Qt.size(64, 64)
                            // The picture is round itself.
                            fillMode: Image.PreserveAspectFit
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        Label {
                            objectName: "today-title"
                            text: "Today"
                            font: Theme.uiFont(Theme.textSize.display, 800)
                            color: Theme.palette.textPrimary
                        }

                        Label {
                            objectName: "today-short-date"
                            Layout.alignment: Qt.AlignBaseline
                            text: screenModel.shortDate
                            textFormat: Text.PlainText
                            font: Theme.uiFont(Theme.textSize.bodyLarge, 500)
                            color: Theme.palette.textSecondary
                        }

                        HeaderMarkers {
                            screen: screenModel
                            iconSize: 16
                        }

                        Item {
                            Layout.fillWidth: true
                        }

                        ReportLink {
                            screen: screenModel
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        ProgressPill {
                            Layout.fillWidth: true
                            done: screenModel.doneCount
                            total: screenModel.totalCount
                        }

                        TodayCapacityBar {
                            Layout.fillWidth: true
                        }

                        WorkSessionControl {
                            Layout.fillWidth: true
                            screen: screenModel
                        }
                    }

                    ScheduleFilterBar {
                        Layout.fillWidth: true
                    }

                    ScheduleFilterEmptyNotice {
                        visible: screenModel.filtersHideEverything
                        Layout.fillWidth: true
                    }

                    FeatureSlot {
                        name: "today.cards"
                        context: ({ messenger: screenModel.messenger })
                    }

                    IdleWorkPrompt {
                        visible: screenModel.idlePromptShown
                        Layout.fillWidth: true
                        task: screenModel.idlePromptShown ? screenModel.idleTask : null
                        onStart: screenModel.startSuggested()
                        onLater: screenModel.snoozeIdlePrompt()
                        onDismiss: screenModel.dismissIdlePrompt()
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        SectionHeader {
                            Layout.fillWidth: true
                            title: "Schedule"
                            actionLabel: "Full day"
                        }

                        ScheduleCard {
                            Layout.fillWidth: true
                            items: screenModel.scheduleValues
                            timerState: screenModel.timerState
                            messenger: screenModel.messenger
                            onOpenMeeting: (meetingId, occurrenceStart) =>
                                           meetingActions.showEditor(meetingId, occurrenceStart)
                            onAttendanceMenu: (position, target, ended) =>
                                              meetingActions.showAttendanceMenu(target.meetingId,
                                                                                target.occurrenceStart,
                                                                                target.isOccurrence,
                                                                                target.intent, position,
                                                                                ended)
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        SectionHeader {
                            objectName: "today-tasks-header"
                            Layout.fillWidth: true
                            title: "Tasks"
                            actionLabel: "Add task"
                            onAction: screenModel.newTask()
                        }

                        CarryOverBanner {
                            visible: screenModel.carryOverCount > 0
                            Layout.fillWidth: true
                            count: screenModel.carryOverCount
                            onCarryOver: screenModel.carryOver()
                        }

                        TaskListCard {
                            Layout.fillWidth: true
                            viewport: scroller
                            messenger: screenModel.messenger
                            onToggle: taskId => screenModel.toggle(taskId)
                            onStart: taskId => screenModel.startTimer(taskId)
                            onStop: screenModel.stopTimer()
                        }
                    }

                    EncouragementCard {
                        Layout.fillWidth: true
                        done: screenModel.doneCount
                        total: screenModel.totalCount
                    }
                }
            }

            // The floating add button: a tap adds a task, the small button on its corner opens the menu.
            Item {
                objectName: "today-fab"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 20
                width: 56
                height: 56

                FilledButton {
                    objectName: "today-fab-add"
                    anchors.fill: parent
                    glyph: Icons.add
                    glyphSize: 26
                    radius: 16
                    raised: true
                    leftPadding: 15
                    tip: "New task"

                    onClicked: screenModel.newTask()
                }

                FilledButton {
                    id: fabOptions

                    objectName: "today-fab-options"
                    x: -8
                    y: -8
                    implicitHeight: 24
                    leftPadding: 3
                    rightPadding: 3
                    radius: 12
                    glyph: TodayIcons.expandLess
                    glyphSize: 18
                    fill: Theme.palette.surface
                    ink: Theme.accent
                    raised: true
                    tip: "More add options"
                    onClicked: addMenu.openAt(fabOptions, true)
                }
            }
        }
    }
}
