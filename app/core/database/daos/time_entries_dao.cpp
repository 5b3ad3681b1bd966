#include "app/core/database/daos/time_entries_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"

#include <QSet>
#include <QTimer>

namespace orvel {

TimeEntriesDao& AppDatabase::timeEntriesDao() const {
    return daoOf<TimeEntriesDao>();
}

namespace {
// Writes the end of a read entry, at its start when `end` lies before it.
void closeRead(SqlConnection& c, const TimeEntriesTable& entries, const TimeEntry& entry, QDateTime end,
               const QDateTime& now) {
    if (end < entry.startedAt) end = entry.startedAt;
    TimeEntriesCompanion change;
    change.endedAt = end;
    change.durationSeconds = TimeEntriesDao::wholeSecondsBetween(entry.startedAt, end);
    change.updatedAt = now;
    c.update(entries, change, entries.id == entry.id);
}

TimeEntriesCompanion finishedEntry(const std::optional<QString>& taskId,
                                   const std::optional<QString>& projectId, const QDateTime& startedAt,
                                   const QDateTime& endedAt) {
    auto entry = TimeEntriesCompanion::insert(startedAt);
    entry.taskId = taskId;
    entry.projectId = projectId;
    entry.endedAt = endedAt;
    entry.durationSeconds = TimeEntriesDao::wholeSecondsBetween(startedAt, endedAt);
    return entry;
}

// Entries with their task and their own project (LEFT OUTER JOINs: either may be missing).
std::vector<TimeEntryWithTaskAndProject> withTaskAndProject(SqlConnection& c, const AppDatabase& db,
                                                            const Expr& where, const OrderTerm& order,
                                                            std::optional<qint64> limit = std::nullopt) {
    const TimeEntriesTable& entries = db.timeEntries();
    const TasksTable& tasks = db.tasks();
    const ProjectsTable& projects = db.projects();
    auto query = c.select(entries);
    query.leftJoin(tasks, tasks.id == entries.taskId)
        .leftJoin(projects, projects.id == entries.projectId)
        .where(where)
        .orderBy({order});
    if (limit) query.limit(*limit);
    return query.map([&](const SqlRow& row) {
        return TimeEntryWithTaskAndProject{entries.mapJoined(row), tasks.mapJoinedOrNull(row),
                                           projects.mapJoinedOrNull(row)};
    });
}

TaskWorkSummaries summariesOf(SqlConnection& c, const QStringList& taskIds) {
    SqlArgs args;
    for (const auto& id : taskIds)
        args.emplace_back(id);
    const QString sql =
        QStringLiteral("SELECT task_id, COALESCE(SUM(duration_seconds), 0) AS tracked, "
                       "MAX(started_at) AS last_started FROM time_entries WHERE task_id IN (") +
        sqlPlaceholders(taskIds.size()) + QStringLiteral(") GROUP BY task_id");
    TaskWorkSummaries out;
    for (const auto& row : c.query(sql, args))
        out.insert(row.text(u"task_id"),
                   TaskWorkSummary{row.integer(u"tracked"), row.dateTimeOrNull(u"last_started")});
    return out;
}

QCoro::Task<TaskWorkSummaries> noSummaries() {
    TaskWorkSummaries none;
    co_return none;
}
} // namespace

TimeEntriesDao::TimeEntriesDao(AppDatabase& db) : db_(db) {}

const TimeEntriesTable& TimeEntriesDao::timeEntries() const {
    return db_.timeEntries();
}

qint64 TimeEntriesDao::wholeSecondsBetween(const QDateTime& start, const QDateTime& end) {
    return start.msecsTo(end) / 1000;
}

bool TimeEntriesDao::closeEntry(SqlConnection& c, const TimeEntriesTable& entries, const QString& id,
                                QDateTime end, const QDateTime& now) {
    const auto entry = c.selectByKey(entries, id);
    if (!entry) return false;
    closeRead(c, entries, *entry, std::move(end), now);
    return true;
}

// ---- The running entry --------------------------------------------------------------------------

QCoro::Task<std::optional<TimeEntry>> TimeEntriesDao::getRunningEntry() const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    return db_.run([entries](SqlConnection& c) {
        return c.select(*entries).where(entries->endedAt.isNull()).getSingleOrNull();
    });
}

QCoro::Task<QString> TimeEntriesDao::startTimer(const std::optional<QString>& taskId,
                                                const std::optional<QString>& projectId,
                                                const QDateTime& startedAt) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    auto entry = TimeEntriesCompanion::insert(startedAt);
    const QString id = genId();
    entry.id = id;
    entry.taskId = taskId;
    entry.projectId = projectId;
    const QDateTime now = clockNow();
    return db_.transaction([entries, entry, id, startedAt, now](SqlConnection& c) {
        // Two running entries would double-count the overlap; the one still running ends here.
        for (const auto& running : c.select(*entries).where(entries->endedAt.isNull()).get())
            closeRead(c, *entries, running, startedAt, now);
        c.insert(*entries, entry);
        return id;
    });
}

QCoro::Task<void> TimeEntriesDao::stopTimer(const QString& id,
                                            const std::optional<QDateTime>& endedAt) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    const QDateTime now = clockNow();
    const QDateTime end = endedAt.value_or(now);
    return db_.transaction(
        [entries, id, end, now](SqlConnection& c) { closeEntry(c, *entries, id, end, now); });
}

QCoro::Task<std::optional<TimeEntry>> TimeEntriesDao::reopenEntry(const QString& id) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    const QDateTime now = clockNow();
    return db_.transaction([entries, id, now](SqlConnection& c) -> std::optional<TimeEntry> {
        if (!c.select(*entries).where(entries->endedAt.isNull()).limit(1).get().empty()) return std::nullopt;
        TimeEntriesCompanion change;
        change.endedAt = std::nullopt;
        change.durationSeconds = std::nullopt;
        change.updatedAt = now;
        if (c.update(*entries, change, entries->id == id) == 0) return std::nullopt;
        return c.selectByKey(*entries, id);
    });
}

// ---- Finished entries ---------------------------------------------------------------------------

QCoro::Task<void> TimeEntriesDao::createManualEntry(const std::optional<QString>& taskId,
                                                    const std::optional<QString>& projectId,
                                                    const QDateTime& startedAt,
                                                    const QDateTime& endedAt) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    const auto entry = finishedEntry(taskId, projectId, startedAt, endedAt);
    return db_.run([entries, entry](SqlConnection& c) { c.insert(*entries, entry); });
}

QCoro::Task<void> TimeEntriesDao::createProjectTimeEntry(const std::optional<QString>& projectId,
                                                         const QDateTime& startedAt, const QDateTime& endedAt,
                                                         const std::optional<QString>& taskId,
                                                         const std::optional<QString>& notes) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    auto entry = finishedEntry(taskId, projectId, startedAt, endedAt);
    entry.notes = notes;
    return db_.run([entries, entry](SqlConnection& c) { c.insert(*entries, entry); });
}

void TimeEntriesDao::createManualEntry(SqlConnection& c, const std::optional<QString>& taskId,
                                       const std::optional<QString>& projectId, const QDateTime& startedAt,
                                       const QDateTime& endedAt) const {
    c.insert(db_.timeEntries(), finishedEntry(taskId, projectId, startedAt, endedAt));
}

void TimeEntriesDao::createProjectTimeEntry(SqlConnection& c, const std::optional<QString>& projectId,
                                            const QDateTime& startedAt, const QDateTime& endedAt,
                                            const std::optional<QString>& taskId,
                                            const std::optional<QString>& notes) const {
    auto entry = finishedEntry(taskId, projectId, startedAt, endedAt);
    entry.notes = notes;
    c.insert(db_.timeEntries(), entry);
}

QCoro::Task<bool> TimeEntriesDao::createProjectTimeEntryBeforeRunning(
    const std::optional<QString>& projectId, const QDateTime& startedAt, const QDateTime& endedAt,
    const std::optional<QString>& taskId, const std::optional<QString>& notes) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    auto entry = finishedEntry(taskId, projectId, startedAt, endedAt);
    entry.notes = notes;
    return db_.transaction([entries, entry, endedAt](SqlConnection& c) {
        const auto running = c.select(*entries).where(entries->endedAt.isNull()).getSingleOrNull();
        if (running && endedAt > running->startedAt) return false;
        c.insert(*entries, entry);
        return true;
    });
}

QCoro::Task<int> TimeEntriesDao::updateEntryTimes(const QString& id, const QDateTime& startedAt,
                                                  const QDateTime& endedAt) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    TimeEntriesCompanion change;
    change.startedAt = startedAt;
    change.endedAt = endedAt;
    change.durationSeconds = wholeSecondsBetween(startedAt, endedAt);
    change.updatedAt = clockNow();
    return db_.run(
        [entries, id, change](SqlConnection& c) { return c.update(*entries, change, entries->id == id); });
}

QCoro::Task<int> TimeEntriesDao::updateProjectTimeEntry(const QString& id, const QDateTime& startedAt,
                                                        const QDateTime& endedAt,
                                                        const std::optional<QString>& projectId,
                                                        const std::optional<QString>& notes) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    TimeEntriesCompanion change;
    change.startedAt = startedAt;
    change.endedAt = endedAt;
    change.durationSeconds = wholeSecondsBetween(startedAt, endedAt);
    change.projectId = projectId;
    change.notes = notes;
    change.updatedAt = clockNow();
    return db_.run(
        [entries, id, change](SqlConnection& c) { return c.update(*entries, change, entries->id == id); });
}

QCoro::Task<int> TimeEntriesDao::deleteEntry(const QString& id) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    return db_.run([entries, id](SqlConnection& c) { return c.deleteWhere(*entries, entries->id == id); });
}

// ---- Reading ------------------------------------------------------------------------------------

namespace {

auto entriesForTask(const TimeEntriesTable* entries, QString taskId) {
    return [entries, taskId = std::move(taskId)](SqlConnection& c) {
        return c.select(*entries).where(entries->taskId == taskId).orderBy({entries->startedAt.desc()}).get();
    };
}

auto inRangeWithTaskAndProject(const AppDatabase* db, QDateTime from, QDateTime to) {
    return [db, from = std::move(from), to = std::move(to)](SqlConnection& c) {
        const TimeEntriesTable& entries = db->timeEntries();
        return withTaskAndProject(c, *db, entries.startedAt >= from && entries.startedAt < to,
                                  entries.startedAt.asc());
    };
}

auto recentForProjectWithTask(const AppDatabase* db, QString projectId) {
    return [db, projectId = std::move(projectId)](SqlConnection& c) {
        const TimeEntriesTable& entries = db->timeEntries();
        return withTaskAndProject(c, *db, entries.endedAt.isNotNull() && entries.projectId == projectId,
                                  entries.startedAt.desc(), TimeEntriesDao::recentEntriesLimit);
    };
}

} // namespace

Stream<std::vector<TimeEntry>> TimeEntriesDao::watchEntriesForTask(const QString& taskId) const {
    return db_.watch(entriesForTask(&db_.timeEntries(), taskId));
}

QCoro::Task<std::vector<TimeEntry>> TimeEntriesDao::getEntriesForTask(const QString& taskId) const {
    return db_.run(entriesForTask(&db_.timeEntries(), taskId));
}

Stream<std::vector<TimeEntry>> TimeEntriesDao::watchOverlappingRange(const QDateTime& from,
                                                                     const QDateTime& to) const {
    const TimeEntriesTable* entries = &db_.timeEntries();
    return db_.watch([entries, from, to](SqlConnection& c) {
        return c.select(*entries)
            .where(entries->startedAt < to && (entries->endedAt.isNull() || entries->endedAt > from))
            .orderBy({entries->startedAt.asc()})
            .get();
    });
}

Stream<std::vector<TimeEntryWithTaskAndProject>>
TimeEntriesDao::watchForDayWithTaskAndProject(const QDateTime& day) const {
    // A fixed 24 hours, also on the days the clocks change.
    const QDateTime start = localDayOf(day);
    return watchInRangeWithTaskAndProject(start, start.addSecs(24 * 60 * 60));
}

Stream<std::vector<TimeEntryWithTaskAndProject>>
TimeEntriesDao::watchInRangeWithTaskAndProject(const QDateTime& from, const QDateTime& to) const {
    return db_.watch(inRangeWithTaskAndProject(&db_, from, to));
}

QCoro::Task<std::vector<TimeEntryWithTaskAndProject>>
TimeEntriesDao::getInRangeWithTaskAndProject(const QDateTime& from, const QDateTime& to) const {
    return db_.run(inRangeWithTaskAndProject(&db_, from, to));
}

Stream<std::vector<TrackedSpan>> TimeEntriesDao::watchSpansInRange(const QDateTime& from,
                                                                   const QDateTime& to) const {
    return db_.watch([from, to](SqlConnection& c) {
        std::vector<TrackedSpan> spans;
        c.eachRow(QStringLiteral("SELECT started_at, ended_at FROM time_entries WHERE started_at >= ? AND "
                                 "started_at < ? ORDER BY started_at"),
                  {from, to}, [&](const SqlRow& r) {
                      const SqlValue& end = r.at(1);
                      spans.push_back({r.at(0).toInteger(),
                                       end.isNull() ? std::nullopt : std::optional(end.toInteger())});
                  });
        return spans;
    });
}

Stream<std::vector<TimeEntryWithTaskAndProject>>
TimeEntriesDao::watchRecentForProjectWithTask(const QString& projectId) const {
    return db_.watch(recentForProjectWithTask(&db_, projectId));
}

QCoro::Task<std::vector<TimeEntryWithTaskAndProject>>
TimeEntriesDao::getRecentForProjectWithTask(const QString& projectId) const {
    return db_.run(recentForProjectWithTask(&db_, projectId));
}

QCoro::Task<qint64> TimeEntriesDao::totalSecondsForTask(const QString& taskId) const {
    return db_.run([taskId](SqlConnection& c) {
        return c
            .querySingle(
                QStringLiteral(
                    "SELECT COALESCE(SUM(duration_seconds), 0) AS total FROM time_entries WHERE task_id = ?"),
                {taskId})
            .integer(u"total");
    });
}

QCoro::Task<TaskWorkSummaries> TimeEntriesDao::workSummaryForTasks(const QStringList& taskIds) const {
    QStringList ids = taskIds;
    ids.removeDuplicates();
    if (ids.isEmpty()) return noSummaries();
    return db_.run([ids](SqlConnection& c) { return summariesOf(c, ids); });
}

Stream<TaskWorkSummaries> TimeEntriesDao::watchWorkSummaryForTasks(const QStringList& taskIds) const {
    QStringList ids = taskIds;
    ids.removeDuplicates();
    if (!ids.isEmpty()) return db_.watch([ids](SqlConnection& c) { return summariesOf(c, ids); });
    // Nothing to ask the database: one empty map, delivered like any first value (later, never inside
    // listen), then the end.
    return Stream<TaskWorkSummaries>(
        [](std::shared_ptr<StreamSink<TaskWorkSummaries>> sink) -> std::function<void()> {
            QTimer::singleShot(0, [sink] {
                sink->add(TaskWorkSummaries{});
                sink->close();
            });
            return {};
        });
}

QCoro::Task<QStringList> TimeEntriesDao::recentProjectIds(const QDateTime& since) const {
    return db_.run([since](SqlConnection& c) {
        const QString sql = QStringLiteral(
            "SELECT routed_project_id AS project_id FROM (  SELECT COALESCE(te.project_id, t.project_id) AS "
            "routed_project_id,          MAX(te.started_at) AS last_started   FROM time_entries te   LEFT "
            "JOIN "
            "tasks t ON t.id = te.task_id   WHERE te.started_at >= ?   GROUP BY routed_project_id) WHERE "
            "routed_project_id IS NOT NULL ORDER BY last_started DESC LIMIT ?");
        QStringList ids;
        for (const auto& row : c.query(sql, {since, recentProjectsLimit}))
            ids << row.text(u"project_id");
        return ids;
    });
}

} // namespace orvel
