#include "app/features/notes/note_embed_inserts.h"

#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"

namespace orvel {

int insertCodeEmbed(NoteEditingController& controller) {
    const NoteRange range = selectedRange(controller);
    NoteCodeBlock block;
    if (range.length > 0)
        block.code = controller.textIn(range.index, range.length).remove(QChar(noteObjectReplacement));
    return insertBlockEmbed(controller, NoteEmbed{QStringLiteral("code"), block.encode()});
}

int insertTableEmbed(NoteEditingController& controller) {
    return insertBlockEmbed(controller, NoteEmbed{QStringLiteral("table"), NoteTable::initial().encode()});
}

int insertImageEmbed(NoteEditingController& controller, const QString& source) {
    return insertBlockEmbed(controller, NoteEmbed{QStringLiteral("image"), source});
}

} // namespace orvel
