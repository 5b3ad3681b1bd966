import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Notes

// The note body: a rich-text TextArea over the controller's document. Formats, lists and embeds live in
// the document; the controller owns paste, line breaks and the checklist boxes.
TextArea {
    id: body

    readonly property NoteEditorController controller: NoteEditorController {
        editor: body
        dark: Theme.dark
    }

    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    persistentSelection: true
    placeholderText: qsTr("Start writing…")
    placeholderTextColor: Theme.palette.textFaint
    color: Theme.palette.textPrimary
    selectionColor: Theme.palette.accentBorder
    selectedTextColor: Theme.palette.textPrimary
    font.family: Theme.fontFamily
    font.pixelSize: 16
    topPadding: 14
    bottomPadding: 14
    leftPadding: 0
    rightPadding: 0
    background: null
}
