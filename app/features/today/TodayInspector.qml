import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// The wide layout's right-hand pane: progress, the idle prompt, the carry-over banner and the task list.
Rectangle {
    id: inspector

    property string runningTaskId
    property string runningTime
    // {id, title} of the suggested task, or null when the idle prompt is hidden.
    property var idleTask: null
    property int carryOverCount: 0
    property int done: 0
    property int total: 0
    property SnackBarMessenger messenger
    signal toggle(string taskId)
    signal start(string taskId)
    signal stop()
    signal carryOver()
    signal idleStart()
    signal idleLater()
    signal idleDismiss()

    objectName: "today-inspector"
    color: Theme.palette.surface

    Rectangle {
        width: 0.5
        height: parent.height
        color: Theme.palette.border
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10

            RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: "Tasks"
                    font: Theme.headlineSmall
                    color: Theme.palette.textPrimary
                }
                Label {
                    text: inspector.done + " / " + inspector.total
                    font: Theme.monoFont(11.5, 700)
                    color: Theme.palette.textMuted
                }
            }

            TodayCapacityBar {
                Layout.fillWidth: true
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: parent.width
                spacing: 0

                IdleWorkPrompt {
                    visible: inspector.idleTask !== null
                    Layout.fillWidth: true
                    Layout.margins: 14
                    Layout.bottomMargin: 0
                    task: inspector.idleTask
                    onStart: inspector.idleStart()
                    onLater: inspector.idleLater()
                    onDismiss: inspector.idleDismiss()
                }

                CarryOverBanner {
                    visible: inspector.carryOverCount > 0
                    Layout.fillWidth: true
                    Layout.margins: 14
                    Layout.bottomMargin: 0
                    count: inspector.carryOverCount
                    onCarryOver: inspector.carryOver()
                }

                TaskListCard {
                    Layout.fillWidth: true
                    embedded: true
                    messenger: inspector.messenger
                    onToggle: taskId => inspector.toggle(taskId)
                    onStart: taskId => inspector.start(taskId)
                    onStop: inspector.stop()
                }
            }
        }

        EncouragementCard {
            visible: inspector.done > 0
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 14
            done: inspector.done
            total: inspector.total
        }
    }
}
