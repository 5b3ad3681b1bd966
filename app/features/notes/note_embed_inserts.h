#pragma once

#include "app/core/notes/note_editing.h"

#include <QString>

namespace orvel {

// The editor's inserts of block embeds. Each replaces the selection (the empty range at 0 when there is
// none), keeps the embed alone on a plain line (insertBlockEmbed), puts the caret just after it and
// returns its offset.

// A plain-text code block holding the selected text, embeds left out.
int insertCodeEmbed(NoteEditingController& controller);
// A new 2-by-2 empty table; selected text is dropped.
int insertTableEmbed(NoteEditingController& controller);
// An image whose data is the path (as the image store returns it).
int insertImageEmbed(NoteEditingController& controller, const QString& source);

} // namespace orvel
