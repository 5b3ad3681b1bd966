#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per stretch of tracked time, on a task, a project or both.
struct TimeEntry {
    QString id;
    std::optional<QString> taskId;
    std::optional<QString> projectId;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    std::optional<qint64> durationSeconds;
    std::optional<QString> notes;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(TimeEntry);
};
size_t qHash(const TimeEntry& row, size_t seed = 0);

struct TimeEntriesCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> taskId;
    ColumnValue<QString> projectId;
    ColumnValue<QDateTime> startedAt;
    ColumnValue<QDateTime> endedAt;
    ColumnValue<qint64> durationSeconds;
    ColumnValue<QString> notes;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(TimeEntriesCompanion);

    // For a new row: the required columns; set any other column on the result.
    static TimeEntriesCompanion insert(const QDateTime& startedAt);
};

class TimeEntriesTable final : public Table<TimeEntriesTable, TimeEntry, TimeEntriesCompanion> {
public:
    explicit TimeEntriesTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> taskId{this, "task_id"};
    Column<QString> projectId{this, "project_id"};
    Column<QDateTime> startedAt{this, "started_at"};
    Column<QDateTime> endedAt{this, "ended_at"};
    Column<qint64> durationSeconds{this, "duration_seconds"};
    Column<QString> notes{this, "notes"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
