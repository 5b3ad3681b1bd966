#include "app/core/database/tables/task_links.h"

namespace orvel {

const TableSchema& TaskLinksTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<TaskLink, TaskLinksCompanion>(
        QStringLiteral("task_links"), QStringLiteral("TaskLink"), QStringLiteral("TaskLinksCompanion"),
        {
            column<&TaskLink::id, &TaskLinksCompanion::id>("id").byGenId(),
            column<&TaskLink::taskId, &TaskLinksCompanion::taskId>("task_id").references(
                QStringLiteral("tasks (id) ON DELETE CASCADE")),
            column<&TaskLink::type, &TaskLinksCompanion::type>("type"),
            column<&TaskLink::title, &TaskLinksCompanion::title>("title"),
            column<&TaskLink::url, &TaskLinksCompanion::url>("url"),
            column<&TaskLink::externalId, &TaskLinksCompanion::externalId>("external_id"),
            column<&TaskLink::metadata, &TaskLinksCompanion::metadata>("metadata"),
            column<&TaskLink::createdAt, &TaskLinksCompanion::createdAt>("created_at").byNow(),
            column<&TaskLink::updatedAt, &TaskLinksCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(TaskLink, TaskLinksTable)
ORVEL_DEFINE_COMPANION_RECORD(TaskLinksCompanion, TaskLinksTable)

TaskLinksCompanion TaskLinksCompanion::insert(const QString& taskId, ExternalLinkType type,
                                              const QString& title, const QString& url) {
    TaskLinksCompanion companion;
    companion.taskId = taskId;
    companion.type = type;
    companion.title = title;
    companion.url = url;
    return companion;
}

} // namespace orvel
