import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks

// "Linked notes": the notes linked to the task, live, each opening or unlinking, and "Link a note".
// Shows nothing until the first list arrives.
ColumnLayout {
    id: section

    required property string taskId
    property string workingNoteId
    property SnackBarMessenger messenger: null
    readonly property var linkedNoteIds: linked.excludeIds
    signal openNote(string noteId)

    visible: linked.loaded
    spacing: 8

    TaskLinkedNotesModel {
        id: linked

        taskId: section.taskId
        workingNoteId: section.workingNoteId
        messenger: section.messenger
    }

    SectionLabel {
        text: "Linked notes"
    }

    Repeater {
        model: linked.notes

        TaskNoteRow {
            required property string noteId
            required property string title

            objectName: "task-linked-note-" + noteId
            Layout.fillWidth: true
            noteTitle: title
            actionGlyph: TasksIcons.unlink
            actionTip: "Unlink note"
            onOpened: section.openNote(noteId)
            onActionTriggered: linked.unlink(noteId)
        }
    }

    SectionButton {
        objectName: "task-link-note"
        text: "Link a note"
        glyph: Icons.link
        onClicked: picker.open()
    }

    NotePickerDialog {
        id: picker

        excludeIds: linked.excludeIds
        onPicked: noteId => linked.link(noteId)
    }
}
