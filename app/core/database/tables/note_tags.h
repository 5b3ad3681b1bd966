#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Tag membership of notes.
struct NoteTag {
    QString noteId;
    QString tagId;
    ORVEL_ROW_RECORD(NoteTag);
};
size_t qHash(const NoteTag& row, size_t seed = 0);

struct NoteTagsCompanion {
    ColumnValue<QString> noteId;
    ColumnValue<QString> tagId;
    ORVEL_COMPANION_RECORD(NoteTagsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static NoteTagsCompanion insert(const QString& noteId, const QString& tagId);
};

class NoteTagsTable final : public Table<NoteTagsTable, NoteTag, NoteTagsCompanion> {
public:
    explicit NoteTagsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> noteId{this, "note_id"};
    Column<QString> tagId{this, "tag_id"};
};

} // namespace orvel
