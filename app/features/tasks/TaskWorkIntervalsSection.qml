import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks

// "Work intervals": the task's tracked time, live, newest first, with the total in the header. One
// interval at a time is added or edited in place; deleting asks first.
ColumnLayout {
    id: section

    required property string taskId
    // The project chosen in the editor: new intervals are filed under it.
    property string projectId
    property SnackBarMessenger messenger: null

    spacing: 8

    TaskWorkIntervalsModel {
        id: intervalsModel

        taskId: section.taskId
        projectId: section.projectId
        messenger: section.messenger
    }

    DatePickerDialog {
        id: dayPicker

        property string field

        onPicked: day => field === "start" ? intervalsModel.pickStartDay(day) : intervalsModel.pickStopDay(day)
    }

    TimePickerDialog {
        id: timePicker

        property string field

        onPicked: time => field === "start" ? intervalsModel.pickStartTime(time) : intervalsModel.pickStopTime(time)
    }

    DeleteIntervalDialog {
        id: deleteDialog

        property string intervalId

        onConfirmed: intervalsModel.deleteInterval(intervalId)
    }

    function confirmDelete(intervalId) {
        const question = intervalsModel.deleteQuestion(intervalId)
        deleteDialog.intervalId = intervalId
        deleteDialog.title = question.title
        deleteDialog.text = question.text
        deleteDialog.open()
    }

    function pickDay(field, day) {
        dayPicker.field = field
        dayPicker.selectedDate = day
        dayPicker.open()
    }

    function pickTime(field, time) {
        timePicker.field = field
        timePicker.time = time
        timePicker.open()
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        SectionLabel {
            text: "Work intervals"
        }

        Label {
            objectName: "task-intervals-total"
            visible: intervalsModel.totalText !== ""
            text: intervalsModel.totalText
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSize.caption
            font.weight: Font.DemiBold
            color: Theme.palette.textSecondary
        }

        Item {
            Layout.fillWidth: true
        }

        SectionButton {
            objectName: "task-intervals-add"
            text: "Add"
            glyph: Icons.add
            compact: true
            tip: "Add a work interval"
            enabled: !intervalsModel.adding && intervalsModel.loaded
            onClicked: intervalsModel.startAdding()
        }
    }

    TaskIntervalEditor {
        objectName: "add-interval"
        visible: intervalsModel.adding
        intervals: intervalsModel
        Layout.fillWidth: true
        onPickDay: (field, day) => section.pickDay(field, day)
        onPickTime: (field, time) => section.pickTime(field, time)
    }

    Label {
        objectName: "task-intervals-empty"
        visible: intervalsModel.showEmpty
        text: "No work tracked yet"
        font.pixelSize: Theme.textSize.body
        color: Theme.palette.textMuted
    }

    Repeater {
        model: intervalsModel.intervals

        Loader {
            id: entry

            required property string intervalId
            required property bool running
            required property string timeText
            required property string dayText
            required property string durationText
            required property bool editing

            Layout.fillWidth: true
            sourceComponent: editing ? editorComponent : rowComponent

            Component {
                id: editorComponent

                TaskIntervalEditor {
                    objectName: entry.intervalId
                    intervals: intervalsModel
                    existing: true
                    onPickDay: (field, day) => section.pickDay(field, day)
                    onPickTime: (field, time) => section.pickTime(field, time)
                    onDeleteRequested: section.confirmDelete(entry.intervalId)
                }
            }

            Component {
                id: rowComponent

                Rectangle {
                    objectName: "task-interval-" + entry.intervalId
                    implicitHeight: 52
                    radius: 10
                    color: Theme.palette.fillSubtle
                    border.width: 0.5
                    border.color: Theme.palette.border

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 6
                        spacing: 10

                        IconLabel {
                            glyph: entry.running ? Icons.timer : Icons.schedule
                            size: 18
                            color: entry.running ? Theme.success : Theme.palette.textSecondary
                        }

                        ColumnLayout {
                            spacing: 1
                            Layout.fillWidth: true

                            Label {
                                objectName: "task-interval-time-" + entry.intervalId
                                text: entry.timeText
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.textSize.bodyLarge
                                color: Theme.palette.textPrimary
                                Layout.fillWidth: true
                            }

                            Label {
                                text: entry.dayText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSize.caption
                                color: Theme.palette.textMuted
                            }
                        }

                        Rectangle {
                            objectName: "task-interval-running-" + entry.intervalId
                            visible: entry.running
                            implicitWidth: runningLabel.implicitWidth + 16
                            implicitHeight: 22
                            radius: 11
                            color: Qt.rgba(Theme.success.r, Theme.success.g, Theme.success.b, Theme.dark ? 0.3 : 0.16)

                            Label {
                                id: runningLabel

                                anchors.centerIn: parent
                                text: "Running"
                                font.pixelSize: Theme.textSize.label
                                font.weight: Font.DemiBold
                                color: Theme.success
                            }
                        }

                        Label {
                            visible: !entry.running
                            text: entry.durationText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSize.body
                            font.weight: Font.DemiBold
                            color: Theme.palette.textPrimary
                        }

                        SectionIconButton {
                            objectName: "task-interval-edit-" + entry.intervalId
                            visible: !entry.running
                            glyph: Icons.edit
                            tip: "Edit interval"
                            onClicked: intervalsModel.startEditing(entry.intervalId)
                        }

                        SectionIconButton {
                            objectName: "task-interval-delete-" + entry.intervalId
                            glyph: Icons.remove
                            tip: "Delete interval"
                            onClicked: section.confirmDelete(entry.intervalId)
                        }
                    }
                }
            }
        }
    }
}
