#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per recurring task: its rule and the template its occurrences are made from.
struct TaskSeries {
    QString id;
    QString rule;
    QDateTime anchorDate;
    QDateTime lastOccurrenceDate;
    QString title;
    std::optional<QString> description;
    std::optional<QString> projectId;
    TaskPriority priority{};
    std::optional<qint64> estimatedDuration;
    std::optional<qint64> dueOffsetDays;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(TaskSeries);
};
size_t qHash(const TaskSeries& row, size_t seed = 0);

struct TaskSeriesTableCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> rule;
    ColumnValue<QDateTime> anchorDate;
    ColumnValue<QDateTime> lastOccurrenceDate;
    ColumnValue<QString> title;
    ColumnValue<QString> description;
    ColumnValue<QString> projectId;
    ColumnValue<TaskPriority> priority;
    ColumnValue<qint64> estimatedDuration;
    ColumnValue<qint64> dueOffsetDays;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(TaskSeriesTableCompanion);

    // For a new row: the required columns; set any other column on the result.
    static TaskSeriesTableCompanion insert(const QString& rule, const QDateTime& anchorDate,
                                           const QDateTime& lastOccurrenceDate, const QString& title);
};

class TaskSeriesTableTable final : public Table<TaskSeriesTableTable, TaskSeries, TaskSeriesTableCompanion> {
public:
    explicit TaskSeriesTableTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> rule{this, "rule"};
    Column<QDateTime> anchorDate{this, "anchor_date"};
    Column<QDateTime> lastOccurrenceDate{this, "last_occurrence_date"};
    Column<QString> title{this, "title"};
    Column<QString> description{this, "description"};
    Column<QString> projectId{this, "project_id"};
    Column<TaskPriority> priority{this, "priority"};
    Column<qint64> estimatedDuration{this, "estimated_duration"};
    Column<qint64> dueOffsetDays{this, "due_offset_days"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
