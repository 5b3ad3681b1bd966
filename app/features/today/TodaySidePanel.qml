import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// The right-hand pane of the wide Today layout: how many of today's tasks are done, today's capacity,
// then the idle prompt, the carry-over banner, the task list and the reading card; once something is
// done, a word of encouragement at the foot.
Item {
    id: sidePanel

    // TaskGroups as the screen filtered them.
    property var groups: null
    // The running TimerSession, or null.
    property var timerState: null
    // The idle prompt the screen built (an IdleWorkPrompt), or null.
    property Component idlePrompt: null
    property int carryOverCount: 0
    property SnackBarMessenger messenger: null
    property url avatar: Theme.assetImage("avatar.png")
    signal toggle(string taskId)
    signal start(string taskId)
    signal stop()
    // `context` is the banner, for what opens below it.
    signal carryOver(Item context)
    readonly property alias model: sidePanelModel
    // Today's rows are read into the list.
    readonly property bool listLoaded: listLoader.item !== null && listLoader.item.model.loaded

    objectName: "today-side-panel"
    implicitWidth: 280
    implicitHeight: 640

    TodaySidePanelModel {
        id: sidePanelModel

        groups: sidePanel.groups
        carryOverCount: sidePanel.carryOverCount
    }

    ContextPackAnchor {
        anchors.fill: parent

        Rectangle {
            width: sidePanel.width
            height: sidePanel.height
            color: Theme.palette.surface

            Rectangle {
                width: 0.5
                height: parent.height
                color: Theme.palette.border
            }

            Item {
                id: header

                width: parent.width
                height: headerColumn.implicitHeight + 28

                Column {
                    id: headerColumn

                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10

                    RowLayout {
                        width: parent.width
                        spacing: 8

                        Label {
                            Layout.alignment: Qt.AlignBaseline
                            text: "Tasks"
                            font: Theme.headlineSmall
                            color: Theme.palette.textPrimary
                        }
                        ContextPackButton {
                            messenger: sidePanel.messenger
                            Layout.alignment: Qt.AlignVCenter
                            Layout.fillWidth: false
                            Layout.maximumWidth: implicitWidth
                            Layout.minimumWidth: 0
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Label {
                            objectName: "side-panel-count"
                            Layout.alignment: Qt.AlignBaseline
                            text: sidePanelModel.countText
                            textFormat: Text.PlainText
                            font: Theme.monoFont(Theme.textSize.caption, 700)
                            color: Theme.palette.textMuted
                        }
                    }

                    Rectangle {
                        id: track

                        objectName: "side-panel-progress-track"
                        width: parent.width
                        height: 6
                        radius: 3
                        color: Theme.palette.fill

                        property real shown: 0
                        Component.onCompleted: shown = Qt.binding(() => sidePanelModel.fraction)
                        Behavior on shown {
                            NumberAnimation {
                                duration: 380
                                easing.type: Easing.BezierSpline
                                easing.bezierCurve: [0.2, 0, 0, 1, 1, 1]
                            }
                        }

                        Rectangle {
                            objectName: "side-panel-progress-bar"
                            width: track.width * track.shown
                            height: track.height
                            radius: 3
                            color: Theme.success
                        }
                    }

                    TodayCapacityBar {
                        width: parent.width
                    }
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 0.5
                    color: Theme.palette.border
                }
            }

            Flickable {
                id: scroller

                objectName: "today-side-panel-scroll"
                y: header.height
                width: parent.width
                height: parent.height - header.height - (cheer.visible ? cheer.height + 14 : 0)
                contentWidth: width
                contentHeight: body.implicitHeight + 18
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                HoverHandler {
                    id: listHover
                }

                Column {
                    id: body

                    y: 6
                    width: scroller.width

                    // The prompt's room. When it goes (a timer started) while the pointer is over the list,
                    // the room stays until the pointer leaves, so the row it is on does not jump away.
                    Item {
                        id: promptRoom

                        readonly property bool showing: sidePanel.idlePrompt !== null
                        property real held: 0
                        property real shownHeight: 0

                        objectName: "today-idle-prompt-room"
                        visible: showing || held > 0
                        width: parent.width
                        height: showing ? prompt.height + 14 : held
                        onHeightChanged: {
                            if (showing && prompt.height > 0)
                                shownHeight = height
                        }
                        onShowingChanged: {
                            if (!showing && listHover.hovered)
                                held = shownHeight
                        }

                        Behavior on held {
                            enabled: !listHover.hovered
                            NumberAnimation {
                                duration: 160
                                easing.type: Easing.OutCubic
                            }
                        }

                        Connections {
                            target: listHover

                            function onHoveredChanged() {
                                if (!listHover.hovered)
                                    promptRoom.held = 0
                            }
                        }

                        Loader {
                            id: prompt
                            x: 14
                            y: 14
                            width: parent.width - 28
                            active: sidePanel.idlePrompt !== null
                            sourceComponent: sidePanel.idlePrompt
                        }
                    }

                    Item {
                        visible: sidePanelModel.carryOverShown
                        width: parent.width
                        height: banner.height + 14

                        CarryOverBanner {
                            id: banner
                            x: 14
                            y: 14
                            width: parent.width - 28
                            count: sidePanel.carryOverCount
                            onCarryOver: sidePanel.carryOver(banner)
                        }
                    }

                    // The list's delete dialog lays itself out against the window's overlay, so the
                    // list comes once the pane is in a window.
                    Loader {
                        id: listLoader

                        width: parent.width
                        active: sidePanel.Window.window !== null

                        sourceComponent: TaskListCard {
                            embedded: true
                            viewport: scroller
                            groups: sidePanel.groups
                            messenger: sidePanel.messenger
                            onToggle: taskId => sidePanel.toggle(taskId)
                            onStart: taskId => sidePanel.start(taskId)
                            onStop: sidePanel.stop()
                        }
                    }

                    TodayReadingSection {
                        x: 14
                        width: parent.width - 28
                        messenger: sidePanel.messenger
                    }
                }
            }

            EncouragementCard {
                id: cheer

                visible: sidePanelModel.encouragementShown
                x: 12
                y: parent.height - height - 14
                width: parent.width - 24
                avatar: sidePanel.avatar
                done: sidePanelModel.done
                total: sidePanelModel.total
            }
        }
    }
}
