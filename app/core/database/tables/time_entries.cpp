#include "app/core/database/tables/time_entries.h"

namespace orvel {

const TableSchema& TimeEntriesTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<TimeEntry, TimeEntriesCompanion>(
        QStringLiteral("time_entries"), QStringLiteral("TimeEntry"), QStringLiteral("TimeEntriesCompanion"),
        {
            column<&TimeEntry::id, &TimeEntriesCompanion::id>("id").byGenId(),
            column<&TimeEntry::taskId, &TimeEntriesCompanion::taskId>("task_id").references(
                QStringLiteral("tasks (id) ON DELETE CASCADE")),
            column<&TimeEntry::projectId, &TimeEntriesCompanion::projectId>("project_id")
                .references(QStringLiteral("projects (id) ON DELETE CASCADE")),
            column<&TimeEntry::startedAt, &TimeEntriesCompanion::startedAt>("started_at"),
            column<&TimeEntry::endedAt, &TimeEntriesCompanion::endedAt>("ended_at"),
            column<&TimeEntry::durationSeconds, &TimeEntriesCompanion::durationSeconds>("duration_seconds"),
            column<&TimeEntry::notes, &TimeEntriesCompanion::notes>("notes"),
            column<&TimeEntry::createdAt, &TimeEntriesCompanion::createdAt>("created_at").byNow(),
            column<&TimeEntry::updatedAt, &TimeEntriesCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(TimeEntry, TimeEntriesTable)
ORVEL_DEFINE_COMPANION_RECORD(TimeEntriesCompanion, TimeEntriesTable)

TimeEntriesCompanion TimeEntriesCompanion::insert(const QDateTime& startedAt) {
    TimeEntriesCompanion companion;
    companion.startedAt = startedAt;
    return companion;
}

} // namespace orvel
