import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks

// The task's working note: the note with "Open" and "Detach note", or "Add note" and "Link existing".
// Every change is written at once.
ColumnLayout {
    id: section

    required property TaskDialogModel taskEditor
    // Notes the picker leaves out besides the working note (those already linked).
    property var linkedNoteIds: []

    spacing: 8

    SectionLabel {
        text: "Working note"
    }

    BusyIndicator {
        objectName: "task-note-loading"
        visible: section.taskEditor.noteLoading
        running: visible
        implicitWidth: 22
        implicitHeight: 22
        padding: 0
    }

    TaskNoteRow {
        objectName: "task-working-note"
        visible: !section.taskEditor.noteLoading && section.taskEditor.workingNoteId !== ""
        Layout.fillWidth: true
        noteTitle: section.taskEditor.workingNoteTitle
        actionGlyph: TasksIcons.unlink
        actionTip: "Detach note"
        busy: section.taskEditor.noteBusy
        onOpened: section.taskEditor.openNote(section.taskEditor.workingNoteId)
        onActionTriggered: section.taskEditor.detachNote()
    }

    RowLayout {
        visible: !section.taskEditor.noteLoading && section.taskEditor.workingNoteId === ""
        spacing: 8

        SectionButton {
            objectName: "task-note-add"
            text: "Add note"
            glyph: Icons.add
            enabled: !section.taskEditor.noteBusy
            onClicked: section.taskEditor.addNote()
        }

        SectionButton {
            objectName: "task-note-link-existing"
            text: "Link existing"
            glyph: Icons.link
            enabled: !section.taskEditor.noteBusy
            onClicked: notePicker.open()
        }
    }

    Label {
        objectName: "task-note-error"
        visible: section.taskEditor.noteError !== ""
        text: section.taskEditor.noteError
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.textSize.body
        color: Theme.error
        Layout.fillWidth: true
    }

    NotePickerDialog {
        id: notePicker

        excludeIds: section.linkedNoteIds
        onPicked: noteId => section.taskEditor.linkExistingNote(noteId)
    }
}
