#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Which notes are linked to which task.
struct TaskNoteLink {
    QString taskId;
    QString noteId;
    ORVEL_ROW_RECORD(TaskNoteLink);
};
size_t qHash(const TaskNoteLink& row, size_t seed = 0);

struct TaskNoteLinksCompanion {
    ColumnValue<QString> taskId;
    ColumnValue<QString> noteId;
    ORVEL_COMPANION_RECORD(TaskNoteLinksCompanion);

    // For a new row: the required columns; set any other column on the result.
    static TaskNoteLinksCompanion insert(const QString& taskId, const QString& noteId);
};

class TaskNoteLinksTable final : public Table<TaskNoteLinksTable, TaskNoteLink, TaskNoteLinksCompanion> {
public:
    explicit TaskNoteLinksTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> taskId{this, "task_id"};
    Column<QString> noteId{this, "note_id"};
};

} // namespace orvel
