#pragma once

#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tags.h"
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_document.h"
#include "app/core/notes/note_table.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace orvel {

// The address a link in a note body opens: the trimmed text, with "https://" in front when it has no
// scheme, and only when it is an http, https or mailto address. A note's links come from pastes, drops
// and agents, so a file, a script or another app's scheme never reaches the desktop.
std::optional<QUrl> noteLinkToOpen(const QString& text);

// The label of the toolbar's style selector: "Code" inside inline code, else the heading's label
// ("Heading 1" to "Heading 4"), else "Normal".
QString noteTextStyleLabel(bool code, int headerLevel);

// Leaving a note deletes it only when nothing was put in it: a blank title, a body of text alone whose
// plain text is empty, and not archived (an archived note was kept on purpose).
bool isNoteLeftEmpty(const QString& title, const NoteDocument& body, bool archived);

// The tags a typed text suggests: every tag not on the note whose name contains the text, ignoring case
// and surrounding spaces, in the given order; none for an empty text.
std::vector<Tag> noteTagSuggestions(const std::vector<Tag>& allTags, const std::vector<Tag>& noteTags,
                                    const QString& input);

// The known tag a submitted name stands for: the first whose name equals the trimmed name ignoring case.
std::optional<Tag> existingNoteTag(const std::vector<Tag>& allTags, const QString& name);

// The block of the code or table embed that starts at the offset, if one does.
std::optional<NoteCodeBlock> noteCodeBlockAt(const NoteDocument& document, int offset);
std::optional<NoteTable> noteTableAt(const NoteDocument& document, int offset);

// The title a note shows when it has none.
inline const QString untitledNoteTitle = QStringLiteral("Untitled note");

// How a note is named in lists and dialogs: its trimmed title, or "Untitled note".
QString noteDisplayTitle(const QString& title);

} // namespace orvel
