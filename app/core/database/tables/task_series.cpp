#include "app/core/database/tables/task_series.h"

namespace orvel {

const TableSchema& TaskSeriesTableTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<TaskSeries, TaskSeriesTableCompanion>(
        QStringLiteral("task_series"), QStringLiteral("TaskSeries"),
        QStringLiteral("TaskSeriesTableCompanion"),
        {
            column<&TaskSeries::id, &TaskSeriesTableCompanion::id>("id").byGenId(),
            column<&TaskSeries::rule, &TaskSeriesTableCompanion::rule>("rule"),
            column<&TaskSeries::anchorDate, &TaskSeriesTableCompanion::anchorDate>("anchor_date"),
            column<&TaskSeries::lastOccurrenceDate, &TaskSeriesTableCompanion::lastOccurrenceDate>(
                "last_occurrence_date"),
            column<&TaskSeries::title, &TaskSeriesTableCompanion::title>("title"),
            column<&TaskSeries::description, &TaskSeriesTableCompanion::description>("description"),
            column<&TaskSeries::projectId, &TaskSeriesTableCompanion::projectId>("project_id")
                .references(QStringLiteral("projects (id) ON DELETE CASCADE")),
            column<&TaskSeries::priority, &TaskSeriesTableCompanion::priority>("priority")
                .defaultsTo("medium"),
            column<&TaskSeries::estimatedDuration, &TaskSeriesTableCompanion::estimatedDuration>(
                "estimated_duration"),
            column<&TaskSeries::dueOffsetDays, &TaskSeriesTableCompanion::dueOffsetDays>("due_offset_days"),
            column<&TaskSeries::createdAt, &TaskSeriesTableCompanion::createdAt>("created_at").byNow(),
            column<&TaskSeries::updatedAt, &TaskSeriesTableCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(TaskSeries, TaskSeriesTableTable)
ORVEL_DEFINE_COMPANION_RECORD(TaskSeriesTableCompanion, TaskSeriesTableTable)

TaskSeriesTableCompanion TaskSeriesTableCompanion::insert(const QString& rule, const QDateTime& anchorDate,
                                                          const QDateTime& lastOccurrenceDate,
                                                          const QString& title) {
    TaskSeriesTableCompanion companion;
    companion.rule = rule;
    companion.anchorDate = anchorDate;
    companion.lastOccurrenceDate = lastOccurrenceDate;
    companion.title = title;
    return companion;
}

} // namespace orvel
