#include "app/core/database/tables/task_tags.h"

namespace orvel {

const TableSchema& TaskTagsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<TaskTag, void>(
        QStringLiteral("task_tags"), QStringLiteral("TaskTag"), QStringLiteral(""),
        {
            column<&TaskTag::taskId>("task_id").references(QStringLiteral("tasks (id) ON DELETE CASCADE")),
            column<&TaskTag::tagId>("tag_id").references(QStringLiteral("tags (id) ON DELETE CASCADE")),
        },
        {QStringLiteral("task_id"), QStringLiteral("tag_id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(TaskTag, TaskTagsTable)

} // namespace orvel
