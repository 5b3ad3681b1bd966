import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
// A task in a month cell, in its project's outline; it drags onto other days or the backlog, and a
// double tap opens the task.
ScheduleTaskDragSource {
    id: chip

    required property var modelData
    readonly property var tones: Theme.projectPalette(modelData.color, Theme.dark)
    readonly property var outline: Theme.taskOutline(tones.base, 5, Theme.dark)
    signal open(string taskId)

    objectName: "month-task-" + modelData.id
    height: pill.implicitHeight
    payload: TaskDrag.payload(modelData.id, modelData.title, modelData.color)

    Rectangle {
        id: pill
        width: chip.width
        implicitHeight: row.implicitHeight + 4
        radius: chip.outline.radius
        color: chip.outline.fill
        border.width: chip.outline.borderWidth
        border.color: chip.outline.borderColor
        opacity: chip.modelData.done ? 0.55 : 1

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            spacing: 5

            Rectangle {
                implicitWidth: 5
                implicitHeight: 5
                radius: 2.5
                color: chip.tones.base
            }

            OverflowTooltipText {
                Layout.fillWidth: true
                text: chip.modelData.title
                font: {
                    const f = Theme.uiFont(Theme.textSize.label, 500)
                    f.strikeout = chip.modelData.done
                    return f
                }
                color: chip.tones.ink
            }
        }

        TapHandler {
            onDoubleTapped: chip.open(chip.modelData.id)
        }
    }
}
