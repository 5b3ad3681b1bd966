import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today
// The narrow layout's schedule: one row per item, the running task's card marked.
Rectangle {
    id: card

    property var items: []
    property string runningTaskId
    signal openMeeting(string meetingId, var occurrenceStart)
    signal attendanceMenu(point position, var target, bool ended)

    objectName: "schedule-card"
    implicitHeight: rows.implicitHeight
    radius: 18
    color: Theme.palette.surface
    border.width: 0.5
    border.color: Theme.palette.border

    Column {
        id: rows
        width: card.width

        Repeater {
            model: card.items

            RowLayout {
                id: row

                required property var modelData
                readonly property bool running: modelData.taskId !== "" && modelData.taskId === card.runningTaskId

                objectName: "schedule-event-card-" + modelData.key
                x: 16
                width: rows.width - 32
                height: 52
                spacing: 10

                Label {
                    Layout.preferredWidth: 42
                    text: row.modelData.startLabel
                    font: Theme.monoFont(11, 600)
                    color: Theme.palette.textMuted
                }

                Label {
                    objectName: "schedule-event-title"
                    Layout.fillWidth: true
                    text: row.modelData.title
                    elide: Text.ElideRight
                    font: Theme.uiFont(14.5, 600)
                    color: Theme.palette.textPrimary
                }

                StatusChip {
                    visible: row.running
                }
            }
        }
    }
}
