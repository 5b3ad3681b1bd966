#include "app/core/database/tables/task_note_links.h"

namespace orvel {

const TableSchema& TaskNoteLinksTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<TaskNoteLink, TaskNoteLinksCompanion>(
        QStringLiteral("task_note_links"), QStringLiteral("TaskNoteLink"),
        QStringLiteral("TaskNoteLinksCompanion"),
        {
            column<&TaskNoteLink::taskId, &TaskNoteLinksCompanion::taskId>("task_id").references(
                QStringLiteral("tasks (id) ON DELETE CASCADE")),
            column<&TaskNoteLink::noteId, &TaskNoteLinksCompanion::noteId>("note_id").references(
                QStringLiteral("notes (id) ON DELETE CASCADE")),
        },
        {QStringLiteral("task_id"), QStringLiteral("note_id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(TaskNoteLink, TaskNoteLinksTable)
ORVEL_DEFINE_COMPANION_RECORD(TaskNoteLinksCompanion, TaskNoteLinksTable)

TaskNoteLinksCompanion TaskNoteLinksCompanion::insert(const QString& taskId, const QString& noteId) {
    TaskNoteLinksCompanion companion;
    companion.taskId = taskId;
    companion.noteId = noteId;
    return companion;
}

} // namespace orvel
