import QtQuick
import Orvel.Notes
// The page at "/notes/:id": a fresh editor page per note, so moving to a linked note leaves (and saves)
// the one before.
Item {
    id: screen

    NoteEditorRoute {
        id: route
    }

    Repeater {
        model: route.noteId !== "" ? [route.noteId] : []

        NoteEditorPage {
            required property string modelData

            width: screen.width
            height: screen.height
            noteId: modelData
        }
    }
}
