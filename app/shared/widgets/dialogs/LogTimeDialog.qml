import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets

// Project time logged by hand, or an existing project entry edited or deleted. Opened by
// showLogTimeDialog and showEditProjectTimeDialog on the root navigator; closes with true once something
// was written, with nothing otherwise. Every rule lives in LogTimeDialogModel.
DialogFrame {
    id: dialog

    // From logTimeDialogProperties.
    property string entryId
    property date start
    property date end
    property var busyRanges: []
    property var projectId: null
    property var notes: null
    property var result

    maxWidth: 460

    LogTimeDialogModel {
        id: editor

        entryId: dialog.entryId
        start: dialog.start
        end: dialog.end
        busyRanges: dialog.busyRanges
        projectId: dialog.projectId
        notes: dialog.notes
        onCloseRequested: {
            dialog.result = true
            dialog.close()
        }
    }

    TaskCreationProjectsModel {
        id: projects
    }

    TimePickerDialog {
        id: startPicker

        onPicked: time => editor.pickStartTime(time)
    }

    TimePickerDialog {
        id: stopPicker

        onPicked: time => editor.pickEndTime(time)
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            objectName: "log-time-title"
            text: editor.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: Theme.uiFont(Theme.textSize.dialogTitle, 800)
            color: Theme.palette.textPrimary
            Layout.fillWidth: true
        }

        Label {
            text: "Record work for a time range that had no task or meeting. It counts toward the project you pick, or stays unassigned."
            wrapMode: Text.WordWrap
            lineHeight: 1.3
            font.pixelSize: Theme.textSize.body
            color: Theme.palette.textSecondary
            Layout.fillWidth: true
        }

        TimeFieldButton {
            objectName: "log-time-start"
            label: "Start"
            text: editor.startText
            enabled: !editor.saving
            Layout.fillWidth: true
            onClicked: {
                startPicker.time = editor.startTime
                startPicker.open()
            }
        }

        TimeFieldButton {
            objectName: "log-time-stop"
            label: "Stop"
            text: editor.endText
            enabled: !editor.saving
            Layout.fillWidth: true
            onClicked: {
                stopPicker.time = editor.endTime
                stopPicker.open()
            }
        }

        Label {
            text: "Project"
            font: Theme.uiFont(Theme.textSize.body, 700)
            color: Theme.palette.textPrimary
            Layout.topMargin: 4
        }

        NoteProjectSelector {
            objectName: "log-time-project"
            projects: projects.projects
            selectedId: editor.selectedProjectId
            enabled: !editor.saving
            Layout.fillWidth: true
            onChanged: projectId => editor.chooseProject(projectId)
        }

        TextField {
            objectName: "log-time-notes"
            placeholderText: "Description (optional)"
            text: editor.description
            enabled: !editor.saving
            Layout.fillWidth: true
            onTextEdited: editor.description = text
        }

        DialogNotice {
            objectName: "log-time-error"
            visible: editor.error !== ""
            glyph: Icons.errorOutline
            tone: Theme.error
            text: editor.error
            Layout.fillWidth: true
        }

        DialogNotice {
            objectName: "log-time-overlap"
            visible: editor.error === "" && editor.overlaps
            glyph: Icons.warning
            tone: Theme.palette.warmText
            text: "Overlaps existing time on this day. You can still save it."
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.topMargin: 4

            DialogButton {
                objectName: "log-time-delete"
                visible: editor.editing
                text: "Delete"
                tone: Theme.error
                enabled: !editor.saving
                onClicked: editor.deleteEntry()
            }

            Item {
                Layout.fillWidth: true
            }

            DialogButton {
                objectName: "log-time-cancel"
                text: "Cancel"
                enabled: !editor.saving
                onClicked: dialog.close()
            }

            DialogButton {
                objectName: "log-time-save"
                text: editor.saving ? "Saving…" : "Save"
                filled: true
                enabled: editor.canSave
                onClicked: editor.save()
            }
        }
    }
}
