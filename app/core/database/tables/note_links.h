#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Directed links from one note to another.
struct NoteLink {
    QString sourceNoteId;
    QString targetNoteId;
    ORVEL_ROW_RECORD(NoteLink);
};
size_t qHash(const NoteLink& row, size_t seed = 0);

struct NoteLinksCompanion {
    ColumnValue<QString> sourceNoteId;
    ColumnValue<QString> targetNoteId;
    ORVEL_COMPANION_RECORD(NoteLinksCompanion);

    // For a new row: the required columns; set any other column on the result.
    static NoteLinksCompanion insert(const QString& sourceNoteId, const QString& targetNoteId);
};

class NoteLinksTable final : public Table<NoteLinksTable, NoteLink, NoteLinksCompanion> {
public:
    explicit NoteLinksTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> sourceNoteId{this, "source_note_id"};
    Column<QString> targetNoteId{this, "target_note_id"};
};

} // namespace orvel
