#include "app/core/notes/append_note_paragraph.h"

#include "app/core/notes/note_document.h"
#include "app/core/notes/note_editing.h"
#include "app/core/notes/open_note_editors.h"
#include "app/core/state/clock.h"

namespace orvel {

QCoro::Task<void> appendNoteParagraph(QString noteId, std::shared_ptr<NotesDao> notesDao, QString text,
                                      ParagraphGap gap) {
    const QString line = text.trimmed();
    if (line.isEmpty()) co_return;
    if (const auto editor = OpenNoteEditors::find(noteId)) {
        appendParagraph(*editor->controller, line, gap);
        if (editor->save) co_await editor->save();
        co_return;
    }
    const QDateTime now = clockNow();
    auto append = [line, now, gap](const Note& note) -> std::optional<NotesCompanion> {
        NoteDocumentEditor editor(readNoteDocument(note));
        appendParagraph(editor, line, gap);
        const NoteDocument document = editor.document();
        NotesCompanion change;
        change.title = note.title;
        change.content = document.toJson();
        change.contentPlain = notePlainText(document);
        change.updatedAt = now;
        return change;
    };
    co_await notesDao->modifyNote(noteId, std::move(append));
}

} // namespace orvel
