#include "app/core/database/tables/note_links.h"

namespace orvel {

const TableSchema& NoteLinksTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<NoteLink, NoteLinksCompanion>(
        QStringLiteral("note_links"), QStringLiteral("NoteLink"), QStringLiteral("NoteLinksCompanion"),
        {
            column<&NoteLink::sourceNoteId, &NoteLinksCompanion::sourceNoteId>("source_note_id")
                .references(QStringLiteral("notes (id) ON DELETE CASCADE")),
            column<&NoteLink::targetNoteId, &NoteLinksCompanion::targetNoteId>("target_note_id")
                .references(QStringLiteral("notes (id) ON DELETE CASCADE")),
        },
        {QStringLiteral("source_note_id"), QStringLiteral("target_note_id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(NoteLink, NoteLinksTable)
ORVEL_DEFINE_COMPANION_RECORD(NoteLinksCompanion, NoteLinksTable)

NoteLinksCompanion NoteLinksCompanion::insert(const QString& sourceNoteId, const QString& targetNoteId) {
    NoteLinksCompanion companion;
    companion.sourceNoteId = sourceNoteId;
    companion.targetNoteId = targetNoteId;
    return companion;
}

} // namespace orvel
