#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Tag membership of tasks. Kept in the schema; nothing reads or writes it besides row counts.
struct TaskTag {
    QString taskId;
    QString tagId;
    ORVEL_ROW_RECORD(TaskTag);
};
size_t qHash(const TaskTag& row, size_t seed = 0);

class TaskTagsTable final : public Table<TaskTagsTable, TaskTag> {
public:
    explicit TaskTagsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> taskId{this, "task_id"};
    Column<QString> tagId{this, "tag_id"};
};

} // namespace orvel
