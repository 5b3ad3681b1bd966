import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks
// The backlog beside or over the calendars: unscheduled tasks to drag onto days. A task dropped anywhere
// on it goes back to the backlog; dropped between rows it also takes that place.
ScheduleTaskDropTarget {
    id: sidebar

    property SnackBarMessenger messenger: null
    readonly property alias viewModel: backlog

    objectName: "backlog-sidebar"
    implicitWidth: 280
    onAccept: task => backlog.dropOnSidebar(task)

    BacklogSidebarModel {
        id: backlog
        messenger: sidebar.messenger
    }

    Rectangle {
        anchors.fill: parent
        color: sidebar.hovered ? Theme.palette.accentSoft : Theme.palette.surface

        Rectangle {
            width: 0.5
            height: parent.height
            color: Theme.palette.hairline
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                objectName: "backlog-heading"
                Layout.fillWidth: true
                leftPadding: 18
                topPadding: 18
                rightPadding: 18
                bottomPadding: 10
                text: "Backlog"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.dialogTitle
                font.weight: 800
                color: Theme.palette.textPrimary
                Accessible.role: Accessible.Heading
            }

            SuggestedTodayBand {
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                messenger: sidebar.messenger
            }

            Label {
                objectName: "backlog-empty"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: backlog.rows.length === 0
                padding: 24
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                text: "No unscheduled tasks."
                font.family: Theme.fontFamily
                font.pixelSize: Theme.textSize.body
                color: Theme.palette.textFaint
            }

            ListView {
                id: rows
                objectName: "backlog-list"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: backlog.rows.length > 0
                clip: true
                leftMargin: 12
                rightMargin: 12
                bottomMargin: 18
                model: backlog.rows.length > 0 ? backlog.rows.length + 1 : 0
                ScrollBar.vertical: ScrollBar {}

                delegate: TaskInsertTarget {
                    id: slot

                    required property int index
                    readonly property bool isRow: index < backlog.rows.length
                    readonly property var task: isRow ? backlog.rows[index] : null

                    objectName: "backlog-slot-" + index
                    width: ListView.view.width - 24
                    onAccept: dropped => backlog.dropAt(dropped, slot.index)

                    Item {
                        width: parent.width
                        height: slot.isRow ? card.height + (slot.index > 0 ? 8 : 0) : 10

                        TaskRowCard {
                            id: card
                            visible: slot.isRow
                            objectName: slot.isRow ? "backlog-row-" + slot.task.id : ""
                            y: slot.index > 0 ? 8 : 0
                            width: parent.width
                            payload: slot.isRow ? TaskDrag.payload(slot.task.id, slot.task.title, slot.task.color)
                                                : undefined
                            title: slot.isRow ? slot.task.title : ""
                            projectName: slot.isRow ? slot.task.projectName : ""
                            projectPalette: Theme.projectPalette(slot.isRow ? slot.task.color
                                                                            : Theme.palette.textMuted, Theme.dark)
                            done: slot.isRow && slot.task.done
                            repeats: slot.isRow && slot.task.repeats
                            secondMeta: slot.isRow ? slot.task.dueLabel : ""
                            estimate: slot.isRow ? slot.task.estimate : ""
                            running: slot.isRow && slot.task.id === backlog.runningTaskId
                            offersStart: slot.isRow && !slot.task.done
                            offersStop: running
                            onOpen: backlog.open(slot.task.id)
                            onToggleDone: backlog.toggleDone(slot.task.id)
                            onStartTimer: backlog.startTimer(slot.task.id)
                            onStopTimer: backlog.stopTimer()
                            onDeleteTask: confirmDelete.ask(slot.task.id, slot.task.title)
                        }
                    }
                }
            }
        }
    }

    // Made when asked, so the sidebars of a screen do not each carry a dialog.
    Loader {
        id: confirmDelete

        property string taskId
        property string taskTitle

        function ask(id, title) {
            taskId = id
            taskTitle = title
            active = true
            item.open()
        }

        active: false
        sourceComponent: Component {
            Dialog {
                id: dialog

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
                    width: dialog.availableWidth
                    text: backlog.deleteQuestion(confirmDelete.taskTitle)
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

                onAccepted: backlog.deleteTask(confirmDelete.taskId)
                onClosed: Qt.callLater(() => confirmDelete.active = false)
            }
        }
    }
}
