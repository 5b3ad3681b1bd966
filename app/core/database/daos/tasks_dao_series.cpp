#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/tasks_dao_rules.h"
#include "app/core/database/database_log.h"
#include "app/core/database/gen_id.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"
#include "app/core/time/task_recurrence.h"

#include <QDebug>

namespace orvel {

using namespace tasks_dao_rules;

namespace {

// The start of the calendar day `offset` days after the day, counted in calendar days.
std::optional<QDateTime> dueOn(const QDateTime& day, std::optional<qint64> offset) {
    if (!offset) return std::nullopt;
    return localMidnight(localDate(TasksDao::dayOf(day)).addDays(*offset));
}

// Whole calendar days from the anchor's day to the due day (negative when due first).
std::optional<qint64> dueOffset(const std::optional<QDateTime>& anchor, const std::optional<QDateTime>& due) {
    if (!anchor || !due) return std::nullopt;
    return localDate(TasksDao::dayOf(*anchor)).daysTo(localDate(TasksDao::dayOf(*due)));
}

// The first day the rule allows on or after the day (today when none), or that day itself when the rule
// has nothing within its horizon.
QDateTime firstDay(const std::optional<QDateTime>& day, const QString& rule, const QDateTime& now) {
    const QDateTime start = TasksDao::dayOf(day ? *day : now);
    return firstOccurrence(rule, start).value_or(start);
}

template <typename T> std::optional<T> presentValue(const ColumnValue<T>& v) {
    return v.isPresent() ? v.value() : std::nullopt;
}

} // namespace

// ---- Recurring series -------------------------------------------------------------------------------

void TasksDao::placeOccurrence(SqlConnection& c, const QString& taskId, const QDateTime& day,
                               const QString& seriesId) const {
    const auto& t = db_.tasks();
    TasksCompanion update;
    update.scheduledDate = day;
    update.seriesId = seriesId;
    update.occurrenceDate = day;
    c.update(t, update, t.id == taskId);
}

void TasksDao::advance(SqlConnection& c, const TaskSeries& series, const QDateTime& today) const {
    const auto& t = db_.tasks();
    const auto& s = db_.taskSeriesTable();
    const bool hasOpen =
        !c.query(Select(t).columns({t.id}).where(t.seriesId == series.id && isOpen(t)).limit(1)).empty();
    // Throws for a rule that cannot be read, before anything of this series is written.
    // Rows hold UTC instants; the series counts in local days.
    const auto next = nextOccurrence({series.rule, series.anchorDate.toLocalTime(),
                                      series.lastOccurrenceDate.toLocalTime(), today.toLocalTime(), hasOpen});
    if (!next) return;

    auto occurrence = TasksCompanion::insert(series.title);
    occurrence.description = series.description;
    occurrence.projectId = series.projectId;
    occurrence.priority = series.priority;
    occurrence.estimatedDuration = series.estimatedDuration;
    occurrence.scheduledDate = *next;
    occurrence.dueDate = dueOn(*next, series.dueOffsetDays);
    occurrence.seriesId = series.id;
    occurrence.occurrenceDate = *next;
    c.insert(t, occurrence);

    TaskSeriesTableCompanion progress;
    progress.lastOccurrenceDate = *next;
    c.update(s, progress, s.id == series.id);
}

void TasksDao::advanceSafely(SqlConnection& c, const TaskSeries& series, const QDateTime& today) const {
    // One unreadable rule must not hold back the other series, nor the completion of its own tasks.
    try {
        advance(c, series, today);
    } catch (const InvalidRecurrenceRule& e) {
        qCWarning(lcDatabase).noquote()
            << QStringLiteral("Skipped the recurring series %1: its rule \"%2\" cannot be read (%3).")
                   .arg(series.id, e.rule(), e.reason());
    }
}

void TasksDao::advanceSeriesOf(SqlConnection& c, const QString& taskId, const QDateTime& now) const {
    if (const auto series = seriesForTask(c, taskId)) advanceSafely(c, *series, dayOf(now));
}

QString TasksDao::insertRecurringTask(SqlConnection& c, const TasksCompanion& first, const QString& rule,
                                      const QDateTime& now) const {
    const auto scheduled = presentValue(first.scheduledDate);
    const auto due = presentValue(first.dueDate);
    const QDateTime day = firstDay(scheduled, rule, now);
    // The due day keeps its distance from the day the user picked, not from the rule's first day.
    const auto offset = dueOffset(dayOf(scheduled ? *scheduled : now), due);

    TaskSeriesTableCompanion series;
    series.rule = rule;
    series.anchorDate = day;
    series.lastOccurrenceDate = day;
    series.title = first.title;
    series.description = first.description;
    series.projectId = first.projectId;
    series.priority = first.priority;
    series.estimatedDuration = first.estimatedDuration;
    series.dueOffsetDays = offset;
    const TaskSeries stored = c.insertReturning(db_.taskSeriesTable(), series);

    const auto givenId = presentValue(first.id);
    const QString id = givenId ? *givenId : genId();
    TasksCompanion task = first;
    task.id = id;
    task.scheduledDate = day;
    task.dueDate = dueOn(day, offset);
    task.seriesId = stored.id;
    task.occurrenceDate = day;
    c.insert(db_.tasks(), task);
    return id;
}

QCoro::Task<QString> TasksDao::insertRecurringTask(const TasksCompanion& first, const QString& rule) const {
    const QDateTime now = clockNow();
    return db_.transaction(
        [this, first, rule, now](SqlConnection& c) { return insertRecurringTask(c, first, rule, now); });
}

QCoro::Task<void> TasksDao::updateRecurringTask(const TasksCompanion& edited, const QString& rule) const {
    const QDateTime now = clockNow();
    return db_.transaction(
        [this, edited, rule, now](SqlConnection& c) { updateRecurringTask(c, edited, rule, now); });
}

void TasksDao::updateRecurringTask(SqlConnection& c, const TasksCompanion& edited, const QString& rule,
                                   const QDateTime& now) const {
    c.transaction([&](SqlConnection&) {
        const auto& t = db_.tasks();
        const auto& s = db_.taskSeriesTable();
        c.updateByPrimaryKey(t, edited);
        const QString id = presentValue(edited.id).value_or(QString());
        const auto task = c.selectByKey(t, id);
        if (!task) throw RowCountError(QStringLiteral("There is no task with the id %1 to repeat.").arg(id));

        TaskSeriesTableCompanion update;
        update.title = task->title;
        update.description = task->description;
        update.projectId = task->projectId;
        update.priority = task->priority;
        update.estimatedDuration = task->estimatedDuration;
        update.updatedAt = now;

        std::optional<TaskSeries> series;
        if (task->seriesId) series = c.selectByKey(s, *task->seriesId);

        if (!series) {
            // A plain task made recurring.
            const QDateTime day = firstDay(task->scheduledDate, rule, now);
            update.rule = rule;
            update.anchorDate = day;
            update.lastOccurrenceDate = day;
            update.dueOffsetDays = dueOffset(task->scheduledDate, task->dueDate);
            const TaskSeries created = c.insertReturning(s, update);
            placeOccurrence(c, task->id, day, created.id);
            return;
        }

        const QDateTime reference = task->occurrenceDate  ? *task->occurrenceDate
                                    : task->scheduledDate ? *task->scheduledDate
                                                          : series->anchorDate;
        if (rule != series->rule) {
            const QDateTime day = firstDay(task->scheduledDate, rule, now);
            update.rule = rule;
            update.anchorDate = day;
            // Never earlier: the series must not produce again a day it already produced.
            update.lastOccurrenceDate = std::max(day, series->lastOccurrenceDate);
            placeOccurrence(c, task->id, day, series->id);
        }
        c.update(s, update, s.id == series->id);

        TasksCompanion shared;
        shared.title = task->title;
        shared.description = task->description;
        shared.projectId = task->projectId;
        shared.priority = task->priority;
        shared.estimatedDuration = task->estimatedDuration;
        shared.updatedAt = now;
        c.update(t, shared, t.seriesId == series->id && t.occurrenceDate > reference && isOpen(t));
    });
}

QCoro::Task<void> TasksDao::generateDueOccurrences(const QDateTime& day) const {
    const QDateTime today = dayOf(day);
    return db_.transaction([this, today](SqlConnection& c) {
        for (const auto& series : c.select(db_.taskSeriesTable()).get())
            advanceSafely(c, series, today);
    });
}

QCoro::Task<void> TasksDao::stopRepeating(const QString& taskId) const {
    return db_.run([this, taskId](SqlConnection& c) { stopRepeating(c, taskId); });
}

void TasksDao::stopRepeating(SqlConnection& c, const QString& taskId) const {
    // Deleting the series detaches its occurrences (series_id set to NULL); they stay as they are.
    if (const auto series = seriesForTask(c, taskId))
        c.deleteWhere(db_.taskSeriesTable(), db_.taskSeriesTable().id == series->id);
}

} // namespace orvel
