#pragma once

#include "app/core/database/daos/notes_dao.h"
#include "app/core/notes/note_editing.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Adds the trimmed text as a new last line of the note, a plain body line, and writes the note's
// content, plain text and update time. A blank text or an unknown id writes nothing.
//
// When an editor has the note open (OpenNoteEditors), the line goes into the editor's document and the
// editor saves it; otherwise the note is read and written in one transaction. A body that is not an
// operation list is read as its text (readNoteDocument), so appending never drops what was there.
// Completes once the line is stored; errors of the data access reach the caller.
// With ParagraphGap::blankLine a blank line sets the text off from what the note already holds.
QCoro::Task<void> appendNoteParagraph(QString noteId, std::shared_ptr<NotesDao> notesDao, QString text,
                                      ParagraphGap gap = ParagraphGap::line);

} // namespace orvel
