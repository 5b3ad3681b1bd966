#include "app/core/database/tables/note_tags.h"

namespace orvel {

const TableSchema& NoteTagsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<NoteTag, NoteTagsCompanion>(
        QStringLiteral("note_tags"), QStringLiteral("NoteTag"), QStringLiteral("NoteTagsCompanion"),
        {
            column<&NoteTag::noteId, &NoteTagsCompanion::noteId>("note_id").references(
                QStringLiteral("notes (id) ON DELETE CASCADE")),
            column<&NoteTag::tagId, &NoteTagsCompanion::tagId>("tag_id").references(
                QStringLiteral("tags (id) ON DELETE CASCADE")),
        },
        {QStringLiteral("note_id"), QStringLiteral("tag_id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(NoteTag, NoteTagsTable)
ORVEL_DEFINE_COMPANION_RECORD(NoteTagsCompanion, NoteTagsTable)

NoteTagsCompanion NoteTagsCompanion::insert(const QString& noteId, const QString& tagId) {
    NoteTagsCompanion companion;
    companion.noteId = noteId;
    companion.tagId = tagId;
    return companion;
}

} // namespace orvel
