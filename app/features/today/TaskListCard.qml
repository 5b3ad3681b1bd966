import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// Today's tasks in their sections, as one list that creates rows only where they are seen. Rows reorder by
// dragging within "Today", "Review queue" and "Backlog", and move between them (or arrive from a calendar)
// the same way; overdue and waiting rows stay where the data puts them. Completing and timing go out through toggle, start and stop.
Rectangle {
    id: list

    // Inside the side panel the list draws no card of its own.
    property bool embedded: false
    property alias runningTaskId: listModel.runningTaskId
    property alias runningTime: listModel.runningTime
    property alias fadingIds: listModel.fadingIds
    // The groups the screen filtered; without them the list follows today's own.
    property alias groups: listModel.groups
    property alias messenger: listModel.messenger
    readonly property alias model: listModel
    signal toggle(string taskId)
    signal start(string taskId)
    signal stop()

    objectName: "task-list-card"
    // For the start-up measurement: today's rows are read and laid out.
    readonly property bool contentReady: listModel.loaded && view.count > 0
    // The scroller the list sits in. The list then creates rows only for the part of it the scroller
    // shows; without one it lays out every row.
    property Flickable viewport: null
    implicitWidth: 420
    implicitHeight: view.contentHeight + 8
    radius: embedded ? 0 : 18
    color: embedded ? "transparent" : Theme.palette.surface
    border.width: embedded ? 0 : 0.5
    border.color: Theme.palette.border

    TaskListCardModel {
        id: listModel
    }

    // The stretch of the list (in its own coordinates) the viewport shows.
    property real shownTop: 0
    property real shownHeight: height

    function placeView() {
        if (!viewport) {
            shownTop = 0
            shownHeight = height
        } else {
            const top = list.mapToItem(viewport.contentItem, 0, 0).y
            const from = Math.max(0, Math.min(height, viewport.contentY - top))
            const to = Math.max(from, Math.min(height, viewport.contentY + viewport.height - top))
            shownTop = from
            shownHeight = to - from
        }
        view.contentY = view.originY + shownTop
    }

    // The list's height follows the view's content, which changes as the view makes rows: placing the
    // view again at once would change its height inside its own layout. Scrolling places it at once.
    function placeViewLater() {
        Qt.callLater(placeView)
    }

    onHeightChanged: placeViewLater()
    onYChanged: placeViewLater()
    onViewportChanged: placeView()
    Component.onCompleted: placeView()

    Connections {
        target: list.viewport

        function onContentYChanged() {
            list.placeView()
        }
        function onHeightChanged() {
            list.placeViewLater()
        }
        function onContentHeightChanged() {
            list.placeViewLater()
        }
    }

    ListView {
        id: view

        objectName: "task-list-view"
        x: 12
        y: list.shownTop
        width: list.width - 24
        height: list.shownHeight
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        // Rows just outside the shown stretch are ready before they scroll in.
        cacheBuffer: 400
        model: listModel.rows
        onOriginYChanged: list.placeViewLater()

        delegate: DelegateChooser {
            role: "kind"

            DelegateChoice {
                roleValue: "heading"

                Column {
                    id: sectionHead

                    required property string section
                    required property string heading
                    required property string tone
                    required property bool dropTarget
                    required property string emptyHint
                    required property bool sectionEmpty

                    objectName: "task-section-" + sectionHead.section
                    width: ListView.view.width

                    Label {
                        objectName: "task-section-heading"
                        leftPadding: 2
                        topPadding: 14
                        rightPadding: 4
                        text: sectionHead.heading
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.textSize.label
                        font.bold: true
                        font.letterSpacing: 0.4
                        color: sectionHead.tone === "overdue" ? Theme.error
                             : sectionHead.tone === "muted" ? Theme.palette.textMuted
                             : Theme.palette.textSecondary
                        Accessible.role: Accessible.Heading
                    }

                    TaskInsertTarget {
                        visible: sectionHead.dropTarget && sectionHead.sectionEmpty
                        accepting: visible
                        width: sectionHead.width
                        onAccept: task => listModel.drop(task, sectionHead.section, 0)

                        Item {
                            width: parent.width
                            height: zone.height + 8

                            Rectangle {
                                id: zone
                                objectName: "task-section-empty"
                                y: 8
                                width: parent.width
                                height: hint.implicitHeight + 32
                                radius: 10
                                color: "transparent"
                                border.width: 0.5
                                border.color: Theme.palette.border

                                Label {
                                    id: hint
                                    anchors.centerIn: parent
                                    width: parent.width - 24
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: sectionHead.emptyHint
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.textSize.body
                                    color: Theme.palette.textMuted
                                }
                            }
                        }
                    }
                }
            }

            DelegateChoice {
                roleValue: "task"

                TaskInsertTarget {
                    id: slot

                    required property string section
                    required property bool dropTarget
                    required property string taskId
                    required property string title
                    required property string projectName
                    required property string color
                    required property bool done
                    required property string firstMeta
                    required property string secondMeta
                    required property string estimate
                    required property bool repeats
                    required property bool waiting
                    required property string waitingLabel
                    required property bool waitingOnAgent
                    required property string followUp
                    required property int position
                    readonly property bool running: slot.taskId === list.runningTaskId

                    objectName: "task-slot-" + slot.section
                    width: ListView.view.width
                    accepting: slot.dropTarget
                    onAccept: dropped => listModel.drop(dropped, slot.section, slot.position)

                    Item {
                        width: parent.width
                        height: row.height + 8 * row.shown

                        TaskRowCard {
                            id: row
                            objectName: "task-row-" + slot.taskId
                            y: 8 * shown
                            width: parent.width
                            payload: TaskDrag.payload(slot.taskId, slot.title, slot.color)
                            title: slot.title
                            projectName: slot.projectName
                            projectPalette: Theme.projectPalette(Theme.hexColor(slot.color, Theme.palette.textMuted),
                                                                 Theme.dark)
                            done: slot.done
                            repeats: slot.repeats
                            firstMeta: slot.firstMeta
                            secondMeta: slot.secondMeta
                            estimate: slot.estimate
                            running: slot.running
                            runningTime: slot.running ? list.runningTime : ""
                            waiting: slot.waiting
                            waitingOnAgent: slot.waitingOnAgent
                            waitingOn: slot.waitingLabel
                            followUp: slot.followUp
                            offersStart: true
                            offersStop: slot.running
                            offersStopWaiting: slot.waiting
                            fading: list.fadingIds.indexOf(slot.taskId) >= 0
                            onOpen: listModel.open(slot.taskId)
                            onToggleDone: list.toggle(slot.taskId)
                            onStartTimer: list.start(slot.taskId)
                            onStopTimer: list.stop()
                            onStopWaiting: listModel.stopWaiting(slot.taskId)
                            onDeleteTask: confirmDelete.ask(slot.taskId, slot.title)
                        }
                    }
                }
            }

            DelegateChoice {
                roleValue: "end"

                TaskInsertTarget {
                    id: sectionEnd

                    required property string section
                    required property int sectionCount

                    objectName: "task-section-end-" + sectionEnd.section
                    width: ListView.view.width
                    onAccept: task => listModel.drop(task, sectionEnd.section, sectionEnd.sectionCount)

                    Item {
                        objectName: "task-section-end"
                        width: parent.width
                        height: 10
                    }
                }
            }
        }
    }

    Dialog {
        id: confirmDelete

        property string taskId
        property string taskTitle

        function ask(id, title) {
            taskId = id
            taskTitle = title
            open()
        }

        objectName: "confirm-delete"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(400, parent ? parent.width - 48 : 400)
        modal: true
        title: "Delete task?"
        font.family: Theme.fontFamily
        Overlay.modal: Rectangle {
            color: Theme.dialogBarrier
        }

        Label {
            width: parent.width
            text: listModel.deleteQuestion(confirmDelete.taskTitle)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodyLarge
            color: Theme.palette.textSecondary
        }

        footer: DialogButtonBox {
            Button {
                objectName: "confirm-delete-cancel"
                text: "Cancel"
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "confirm-delete-delete"
                text: "Delete"
                flat: true
                Material.foreground: Theme.error
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }

        onAccepted: listModel.deleteTask(taskId)
    }
}
