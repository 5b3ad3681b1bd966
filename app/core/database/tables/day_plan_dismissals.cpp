#include "app/core/database/tables/day_plan_dismissals.h"

namespace orvel {

const TableSchema& DayPlanDismissalsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<DayPlanDismissal, DayPlanDismissalsCompanion>(
        QStringLiteral("day_plan_dismissals"), QStringLiteral("DayPlanDismissal"),
        QStringLiteral("DayPlanDismissalsCompanion"),
        {
            column<&DayPlanDismissal::id, &DayPlanDismissalsCompanion::id>("id").byGenId(),
            column<&DayPlanDismissal::taskId, &DayPlanDismissalsCompanion::taskId>("task_id").references(
                QStringLiteral("tasks (id) ON DELETE CASCADE")),
            column<&DayPlanDismissal::day, &DayPlanDismissalsCompanion::day>("day"),
            column<&DayPlanDismissal::dismissedAt, &DayPlanDismissalsCompanion::dismissedAt>("dismissed_at")
                .byNow(),
        },
        {QStringLiteral("id")}, {{QStringLiteral("task_id"), QStringLiteral("day")}});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(DayPlanDismissal, DayPlanDismissalsTable)
ORVEL_DEFINE_COMPANION_RECORD(DayPlanDismissalsCompanion, DayPlanDismissalsTable)

DayPlanDismissalsCompanion DayPlanDismissalsCompanion::insert(const QString& taskId, const QDateTime& day) {
    DayPlanDismissalsCompanion companion;
    companion.taskId = taskId;
    companion.day = day;
    return companion;
}

} // namespace orvel
