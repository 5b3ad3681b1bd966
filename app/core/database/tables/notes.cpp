#include "app/core/database/tables/notes.h"

namespace orvel {

const TableSchema& NotesTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<Note, NotesCompanion>(
        QStringLiteral("notes"), QStringLiteral("Note"), QStringLiteral("NotesCompanion"),
        {
            column<&Note::id, &NotesCompanion::id>("id").byGenId(),
            column<&Note::projectId, &NotesCompanion::projectId>("project_id")
                .references(QStringLiteral("projects (id) ON DELETE CASCADE")),
            column<&Note::title, &NotesCompanion::title>("title"),
            column<&Note::content, &NotesCompanion::content>("content").defaultsTo(""),
            column<&Note::contentPlain, &NotesCompanion::contentPlain>("content_plain").defaultsTo(""),
            column<&Note::createdAt, &NotesCompanion::createdAt>("created_at").byNow(),
            column<&Note::updatedAt, &NotesCompanion::updatedAt>("updated_at").byNow(),
            column<&Note::isArchived, &NotesCompanion::isArchived>("is_archived").defaultsTo(false),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(Note, NotesTable)
ORVEL_DEFINE_COMPANION_RECORD(NotesCompanion, NotesTable)

NotesCompanion NotesCompanion::insert(const QString& title) {
    NotesCompanion companion;
    companion.title = title;
    return companion;
}

} // namespace orvel
