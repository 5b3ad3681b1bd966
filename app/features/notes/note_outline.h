#pragma once

#include "app/core/notes/note_document.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace orvel {

// One heading of a note, for the editor's outline.
struct NoteOutlineEntry {
    int level = 1;  // 1 to 4
    QString text;   // the heading's text, trimmed (empty for a heading holding only an embed)
    int offset = 0; // where the heading's line starts in the document

    bool operator==(const NoteOutlineEntry&) const = default;
    // NoteOutlineEntry(h2, "Scope", @14)
    QString toString() const;
};
size_t qHash(const NoteOutlineEntry& entry, size_t seed = 0);

// The headings of levels 1 to 4, in document order. Other levels, and a "header" that is not a whole
// number, are left out.
QList<NoteOutlineEntry> buildNoteOutline(const NoteDocument& document);
// The same from the editor's text document, reading only its heading lines: the editor refreshes the
// outline on every keystroke, and reading the whole body back costs as much as saving it.
QList<NoteOutlineEntry> buildNoteOutline(const QTextDocument& document);

// One key per entry that survives edits elsewhere in the note: "h" + level + ":" + text + "#" + how many
// earlier entries have the same level and text.
QStringList noteOutlineKeys(const QList<NoteOutlineEntry>& entries);

// The indices of the entries to show, ascending, when the entries at `folded` are folded: a folded
// heading hides the deeper entries after it up to the next one of its level or higher.
QList<int> visibleNoteOutlineIndices(const QList<NoteOutlineEntry>& entries, const QSet<int>& folded);

} // namespace orvel
