#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per note; notes_fts indexes title and content_plain.
struct Note {
    QString id;
    std::optional<QString> projectId;
    QString title;
    QString content;
    QString contentPlain;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isArchived{};
    ORVEL_ROW_RECORD(Note);
};
size_t qHash(const Note& row, size_t seed = 0);

struct NotesCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> projectId;
    ColumnValue<QString> title;
    ColumnValue<QString> content;
    ColumnValue<QString> contentPlain;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ColumnValue<bool> isArchived;
    ORVEL_COMPANION_RECORD(NotesCompanion);

    // For a new row: the required columns; set any other column on the result.
    static NotesCompanion insert(const QString& title);
};

class NotesTable final : public Table<NotesTable, Note, NotesCompanion> {
public:
    explicit NotesTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> projectId{this, "project_id"};
    Column<QString> title{this, "title"};
    Column<QString> content{this, "content"};
    Column<QString> contentPlain{this, "content_plain"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
    Column<bool> isArchived{this, "is_archived"};
};

} // namespace orvel
