import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// Today's tasks in their sections. Rows reorder by dragging within "Today", "Review queue" and
// "Backlog", and move between them (or arrive from a calendar) the same way; overdue and waiting rows
// stay where the data puts them. Completing and timing go out through toggle, start and stop.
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
    implicitWidth: 420
    implicitHeight: column.implicitHeight
    radius: embedded ? 0 : 18
    color: embedded ? "transparent" : Theme.palette.surface
    border.width: embedded ? 0 : 0.5
    border.color: Theme.palette.border

    TaskListCardModel {
        id: listModel
    }

    Column {
        id: column
        x: 12
        width: list.width - 24
        bottomPadding: 8

        Repeater {
            model: listModel.sections

            Column {
                id: section

                required property var modelData
                readonly property string key: modelData.key
                readonly property var rows: modelData.rows

                objectName: "task-section-" + key
                width: column.width

                Label {
                    objectName: "task-section-heading"
                    leftPadding: 2
                    topPadding: 14
                    rightPadding: 4
                    text: section.modelData.heading
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 0.4
                    color: section.modelData.tone === "overdue" ? Theme.error
                         : section.modelData.tone === "muted" ? Theme.palette.textMuted
                         : Theme.palette.textSecondary
                    Accessible.role: Accessible.Heading
                }

                TaskInsertTarget {
                    visible: section.modelData.dropTarget && section.rows.length === 0
                    accepting: visible
                    width: section.width
                    onAccept: task => listModel.drop(task, section.key, 0)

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
                                text: section.modelData.emptyHint
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: Theme.palette.textMuted
                            }
                        }
                    }
                }

                Repeater {
                    model: section.rows

                    TaskInsertTarget {
                        id: slot

                        required property var modelData
                        required property int index
                        readonly property var task: modelData
                        readonly property bool running: task.id === list.runningTaskId

                        width: section.width
                        accepting: section.modelData.dropTarget
                        onAccept: dropped => listModel.drop(dropped, section.key, index)

                        Item {
                            width: parent.width
                            height: row.height + 8 * row.shown

                            TaskRowCard {
                                id: row
                                objectName: "task-row-" + slot.task.id
                                y: 8 * shown
                                width: parent.width
                                payload: TaskDrag.payload(slot.task.id, slot.task.title, slot.task.color)
                                title: slot.task.title
                                projectName: slot.task.projectName
                                projectPalette: Theme.projectPalette(Theme.hexColor(slot.task.color,
                                                                                    Theme.palette.textMuted), Theme.dark)
                                done: slot.task.done
                                repeats: slot.task.repeats
                                firstMeta: slot.task.firstMeta
                                secondMeta: slot.task.secondMeta
                                estimate: slot.task.estimate
                                running: slot.running
                                runningTime: slot.running ? list.runningTime : ""
                                waiting: slot.task.waiting
                                waitingOnAgent: slot.task.waitingOnAgent
                                waitingOn: slot.task.waitingLabel
                                followUp: slot.task.followUp
                                offersStart: true
                                offersStop: slot.running
                                offersStopWaiting: slot.task.waiting
                                fading: list.fadingIds.indexOf(slot.task.id) >= 0
                                onOpen: listModel.open(slot.task.id)
                                onToggleDone: list.toggle(slot.task.id)
                                onStartTimer: list.start(slot.task.id)
                                onStopTimer: list.stop()
                                onStopWaiting: listModel.stopWaiting(slot.task.id)
                                onDeleteTask: confirmDelete.ask(slot.task.id, slot.task.title)
                            }
                        }
                    }
                }

                TaskInsertTarget {
                    visible: section.modelData.dropTarget && section.rows.length > 0
                    accepting: visible
                    width: section.width
                    onAccept: task => listModel.drop(task, section.key, section.rows.length)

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
