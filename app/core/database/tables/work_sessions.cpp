#include "app/core/database/tables/work_sessions.h"

namespace orvel {

const TableSchema& WorkSessionsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<WorkSession, WorkSessionsCompanion>(
        QStringLiteral("work_sessions"), QStringLiteral("WorkSession"),
        QStringLiteral("WorkSessionsCompanion"),
        {
            column<&WorkSession::id, &WorkSessionsCompanion::id>("id").byGenId(),
            column<&WorkSession::date, &WorkSessionsCompanion::date>("date"),
            column<&WorkSession::startedAt, &WorkSessionsCompanion::startedAt>("started_at"),
            column<&WorkSession::endedAt, &WorkSessionsCompanion::endedAt>("ended_at"),
            column<&WorkSession::roundedDurationSeconds, &WorkSessionsCompanion::roundedDurationSeconds>(
                "rounded_duration_seconds"),
            column<&WorkSession::createdAt, &WorkSessionsCompanion::createdAt>("created_at").byNow(),
            column<&WorkSession::updatedAt, &WorkSessionsCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(WorkSession, WorkSessionsTable)
ORVEL_DEFINE_COMPANION_RECORD(WorkSessionsCompanion, WorkSessionsTable)

WorkSessionsCompanion WorkSessionsCompanion::insert(const QDateTime& date, const QDateTime& startedAt) {
    WorkSessionsCompanion companion;
    companion.date = date;
    companion.startedAt = startedAt;
    return companion;
}

} // namespace orvel
