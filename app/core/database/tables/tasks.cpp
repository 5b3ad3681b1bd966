#include "app/core/database/tables/tasks.h"

namespace orvel {

const TableSchema& TasksTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<Task, TasksCompanion>(
        QStringLiteral("tasks"), QStringLiteral("Task"), QStringLiteral("TasksCompanion"),
        {
            column<&Task::id, &TasksCompanion::id>("id").byGenId(),
            column<&Task::projectId, &TasksCompanion::projectId>("project_id")
                .references(QStringLiteral("projects (id) ON DELETE CASCADE")),
            column<&Task::parentTaskId, &TasksCompanion::parentTaskId>("parent_task_id")
                .custom(QStringLiteral("REFERENCES tasks(id) ON DELETE SET NULL")),
            column<&Task::title, &TasksCompanion::title>("title"),
            column<&Task::noteId, &TasksCompanion::noteId>("note_id").references(
                QStringLiteral("notes (id) ON DELETE SET NULL")),
            column<&Task::description, &TasksCompanion::description>("description"),
            column<&Task::status, &TasksCompanion::status>("status").defaultsTo("todo"),
            column<&Task::priority, &TasksCompanion::priority>("priority").defaultsTo("medium"),
            column<&Task::dueDate, &TasksCompanion::dueDate>("due_date"),
            column<&Task::scheduledDate, &TasksCompanion::scheduledDate>("scheduled_date"),
            column<&Task::estimatedDuration, &TasksCompanion::estimatedDuration>("estimated_duration"),
            column<&Task::completedAt, &TasksCompanion::completedAt>("completed_at"),
            column<&Task::seriesId, &TasksCompanion::seriesId>("series_id")
                .references(QStringLiteral("task_series (id) ON DELETE SET NULL")),
            column<&Task::occurrenceDate, &TasksCompanion::occurrenceDate>("occurrence_date"),
            column<&Task::waitingOnKind, &TasksCompanion::waitingOnKind>("waiting_on_kind"),
            column<&Task::waitingOn, &TasksCompanion::waitingOn>("waiting_on"),
            column<&Task::followUpDate, &TasksCompanion::followUpDate>("follow_up_date"),
            column<&Task::sortOrder, &TasksCompanion::sortOrder>("sort_order"),
            column<&Task::createdAt, &TasksCompanion::createdAt>("created_at").byNow(),
            column<&Task::updatedAt, &TasksCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(Task, TasksTable)
ORVEL_DEFINE_COMPANION_RECORD(TasksCompanion, TasksTable)

TasksCompanion TasksCompanion::insert(const QString& title) {
    TasksCompanion companion;
    companion.title = title;
    return companion;
}

} // namespace orvel
