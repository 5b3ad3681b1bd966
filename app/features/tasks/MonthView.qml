import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks
// The month calendar of the Tasks tab: 25 months around the anchor month in one scrolling list, each a
// six-week grid. Previous, next and Today move the anchor and bring the list back to it; scrolling by
// hand moves neither the anchor nor the title.
Item {
    id: view

    property Component sidebar: null
    property bool backlogOpen: false
    property SnackBarMessenger messenger: null
    signal toggleBacklog()
    readonly property alias viewModel: monthModel
    readonly property alias list: list

    MonthViewModel {
        id: monthModel
        messenger: view.messenger
        onReturnHome: Qt.callLater(list.goHome, true)
    }

    MeetingActions {
        id: meetingActionsItem
        messenger: view.messenger
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Above the list, which draws its neighbouring months past its own top while scrolling.
        CalendarToolbar {
            z: 1
            Layout.fillWidth: true
            title: monthModel.title
            previousAction: () => monthModel.previous()
            nextAction: () => monthModel.next()
            todayAction: () => monthModel.goToday()
            backlogOpen: view.backlogOpen
            backlogToggleAction: view.sidebar === null ? () => view.toggleBacklog() : null
        }

        ScheduleFilterBar {
            z: 1
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ListView {
                id: list

                // How far the list is scrolled past its top padding: the anchor month starts at 7440.
                readonly property real offset: contentY - originY + topMargin
                property bool homed: false
                readonly property bool homing: homeAnimation.running

                function goHome(animated) {
                    const target = originY - topMargin + monthModel.anchorOffset
                    homeAnimation.stop()
                    if (animated) {
                        homeAnimation.from = contentY
                        homeAnimation.to = target
                        homeAnimation.start()
                    } else {
                        contentY = target
                    }
                }

                objectName: "month-list"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                leftMargin: 14
                topMargin: 10
                rightMargin: 14
                bottomMargin: 14
                boundsBehavior: Flickable.StopAtBounds
                model: monthModel.attached ? monthModel.count : 0
                ScrollBar.vertical: ScrollBar {}

                delegate: MonthSection {
                    required property int index
                    width: ListView.view.width - 28
                    height: monthModel.extent
                    month: {
                        view.viewModel.anchor // the entries follow the anchor
                        return view.viewModel.monthAt(index)
                    }
                    selected: view.viewModel.selected
                    today: view.viewModel.today
                    messenger: view.messenger
                    meetingActions: meetingActionsItem
                    onSelect: day => view.viewModel.select(day)
                    onOpenTask: taskId => view.viewModel.openTask(taskId)
                    onOpenWeekReport: sunday => view.viewModel.openWeekReport(sunday)
                }

                // The first jump waits for the first frame, when the list knows its size.
                onCountChanged: if (count > 0 && !homed) {
                    homed = true
                    Qt.callLater(goHome, false)
                }

                NumberAnimation {
                    id: homeAnimation
                    target: list
                    property: "contentY"
                    duration: 240
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }

            Loader {
                objectName: "backlog-beside"
                Layout.preferredWidth: 280
                Layout.fillHeight: true
                visible: active
                active: view.sidebar !== null
                sourceComponent: view.sidebar
            }
        }
    }
}
