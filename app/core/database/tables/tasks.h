#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per task; tasks_fts indexes title and description.
struct Task {
    QString id;
    std::optional<QString> projectId;
    std::optional<QString> parentTaskId;
    QString title;
    std::optional<QString> noteId;
    std::optional<QString> description;
    TaskStatus status{};
    TaskPriority priority{};
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> scheduledDate;
    std::optional<qint64> estimatedDuration;
    std::optional<QDateTime> completedAt;
    std::optional<QString> seriesId;
    std::optional<QDateTime> occurrenceDate;
    std::optional<WaitingOnKind> waitingOnKind;
    std::optional<QString> waitingOn;
    std::optional<QDateTime> followUpDate;
    std::optional<qint64> sortOrder;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(Task);
};
size_t qHash(const Task& row, size_t seed = 0);

struct TasksCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> projectId;
    ColumnValue<QString> parentTaskId;
    ColumnValue<QString> title;
    ColumnValue<QString> noteId;
    ColumnValue<QString> description;
    ColumnValue<TaskStatus> status;
    ColumnValue<TaskPriority> priority;
    ColumnValue<QDateTime> dueDate;
    ColumnValue<QDateTime> scheduledDate;
    ColumnValue<qint64> estimatedDuration;
    ColumnValue<QDateTime> completedAt;
    ColumnValue<QString> seriesId;
    ColumnValue<QDateTime> occurrenceDate;
    ColumnValue<WaitingOnKind> waitingOnKind;
    ColumnValue<QString> waitingOn;
    ColumnValue<QDateTime> followUpDate;
    ColumnValue<qint64> sortOrder;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(TasksCompanion);

    // For a new row: the required columns; set any other column on the result.
    static TasksCompanion insert(const QString& title);
};

class TasksTable final : public Table<TasksTable, Task, TasksCompanion> {
public:
    explicit TasksTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> projectId{this, "project_id"};
    Column<QString> parentTaskId{this, "parent_task_id"};
    Column<QString> title{this, "title"};
    Column<QString> noteId{this, "note_id"};
    Column<QString> description{this, "description"};
    Column<TaskStatus> status{this, "status"};
    Column<TaskPriority> priority{this, "priority"};
    Column<QDateTime> dueDate{this, "due_date"};
    Column<QDateTime> scheduledDate{this, "scheduled_date"};
    Column<qint64> estimatedDuration{this, "estimated_duration"};
    Column<QDateTime> completedAt{this, "completed_at"};
    Column<QString> seriesId{this, "series_id"};
    Column<QDateTime> occurrenceDate{this, "occurrence_date"};
    Column<WaitingOnKind> waitingOnKind{this, "waiting_on_kind"};
    Column<QString> waitingOn{this, "waiting_on"};
    Column<QDateTime> followUpDate{this, "follow_up_date"};
    Column<qint64> sortOrder{this, "sort_order"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
