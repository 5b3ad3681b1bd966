#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;
class SqlConnection;

// A time entry with its task and the project it counts for (the entry's own project, never the task's
// current one); either may be missing.
struct TimeEntryWithTaskAndProject {
    TimeEntry entry;
    std::optional<Task> task;
    std::optional<Project> project;
    bool operator==(const TimeEntryWithTaskAndProject&) const = default;
};

// The time tracked on one task: the sum of its finished entries and its latest start.
struct TaskWorkSummary {
    qint64 trackedSeconds = 0;
    std::optional<QDateTime> lastStartedAt;
    bool operator==(const TaskWorkSummary&) const = default;
};
// What a task without entries has tracked.
inline const TaskWorkSummary emptyTaskWorkSummary{};

// When an entry ran, as stored: seconds since the epoch, with no end while it runs.
struct TrackedSpan {
    qint64 startSeconds = 0;
    std::optional<qint64> endSeconds;
    bool operator==(const TrackedSpan&) const = default;
};

// Task id -> summary; tasks without entries are absent.
using TaskWorkSummaries = QHash<QString, TaskWorkSummary>;

// Every stretch of tracked time. An entry runs while it has no end, and at most one entry runs at a time:
// starting a timer closes whatever still runs, and reopening is refused while something runs. Every end
// written comes with its duration in whole seconds.
class TimeEntriesDao {
public:
    // The most finished entries watchRecentForProjectWithTask lists, and the most recentProjectIds gives.
    static constexpr int recentEntriesLimit = 20;
    static constexpr int recentProjectsLimit = 10;

    explicit TimeEntriesDao(AppDatabase& db);

    // ---- The running entry ----
    // None when nothing runs; two running entries fail with RowCountError rather than pick one.
    QCoro::Task<std::optional<TimeEntry>> getRunningEntry() const;
    // Opens a running entry and returns its id. In the same transaction it closes any entry still running,
    // at the new entry's start (or at that entry's own start, if it began later).
    QCoro::Task<QString> startTimer(const std::optional<QString>& taskId,
                                    const std::optional<QString>& projectId,
                                    const QDateTime& startedAt) const;
    // Closes the entry at endedAt, or now; an end before its start closes it at its start with duration 0.
    // An unknown id changes nothing.
    QCoro::Task<void> stopTimer(const QString& id,
                                const std::optional<QDateTime>& endedAt = std::nullopt) const;
    // Makes a finished entry run again and returns it; none while any entry runs, or for an unknown id.
    QCoro::Task<std::optional<TimeEntry>> reopenEntry(const QString& id) const;

    // ---- Finished entries (callers check that the end is after the start) ----
    QCoro::Task<void> createManualEntry(const std::optional<QString>& taskId,
                                        const std::optional<QString>& projectId, const QDateTime& startedAt,
                                        const QDateTime& endedAt) const;
    QCoro::Task<void> createProjectTimeEntry(const std::optional<QString>& projectId,
                                             const QDateTime& startedAt, const QDateTime& endedAt,
                                             const std::optional<QString>& taskId = std::nullopt,
                                             const std::optional<QString>& notes = std::nullopt) const;
    // The same, only when it ends no later than the running entry's start (or nothing runs): the check
    // and the insert are one transaction, so a timer started meanwhile is seen. False, writing nothing,
    // when the span reaches into the running entry.
    QCoro::Task<bool> createProjectTimeEntryBeforeRunning(const std::optional<QString>& projectId,
                                                          const QDateTime& startedAt,
                                                          const QDateTime& endedAt,
                                                          const std::optional<QString>& taskId,
                                                          const std::optional<QString>& notes) const;
    // New times for an entry; its task, project and notes stay.
    QCoro::Task<int> updateEntryTimes(const QString& id, const QDateTime& startedAt,
                                      const QDateTime& endedAt) const;
    // New times, project and notes; the task stays.
    QCoro::Task<int> updateProjectTimeEntry(const QString& id, const QDateTime& startedAt,
                                            const QDateTime& endedAt, const std::optional<QString>& projectId,
                                            const std::optional<QString>& notes) const;
    QCoro::Task<int> deleteEntry(const QString& id) const;

    // ---- Reading ----
    // The task's entries, running ones included, newest start first.
    Stream<std::vector<TimeEntry>> watchEntriesForTask(const QString& taskId) const;
    QCoro::Task<std::vector<TimeEntry>> getEntriesForTask(const QString& taskId) const;
    // Entries overlapping [from, to): started before `to` and running or ended after `from`; oldest first.
    Stream<std::vector<TimeEntry>> watchOverlappingRange(const QDateTime& from, const QDateTime& to) const;
    // Entries started in the 24 hours from the local midnight of the day's date; oldest first.
    Stream<std::vector<TimeEntryWithTaskAndProject>>
    watchForDayWithTaskAndProject(const QDateTime& day) const;
    // Entries started in [from, to); oldest first.
    Stream<std::vector<TimeEntryWithTaskAndProject>>
    watchInRangeWithTaskAndProject(const QDateTime& from, const QDateTime& to) const;
    QCoro::Task<std::vector<TimeEntryWithTaskAndProject>>
    getInRangeWithTaskAndProject(const QDateTime& from, const QDateTime& to) const;
    // Only the spans of the entries started in [from, to), for reads that need no more; oldest first.
    Stream<std::vector<TrackedSpan>> watchSpansInRange(const QDateTime& from, const QDateTime& to) const;
    // The project's latest finished entries, newest first.
    Stream<std::vector<TimeEntryWithTaskAndProject>>
    watchRecentForProjectWithTask(const QString& projectId) const;
    QCoro::Task<std::vector<TimeEntryWithTaskAndProject>>
    getRecentForProjectWithTask(const QString& projectId) const;
    // Seconds of the task's finished entries; 0 without any.
    QCoro::Task<qint64> totalSecondsForTask(const QString& taskId) const;
    // One query for all the tasks (duplicates count once); no query at all for an empty list.
    QCoro::Task<TaskWorkSummaries> workSummaryForTasks(const QStringList& taskIds) const;
    // The live form; for an empty list it emits one empty map and ends.
    Stream<TaskWorkSummaries> watchWorkSummaryForTasks(const QStringList& taskIds) const;
    // Projects worked on since the instant (an entry without a project counts for its task's project),
    // most recently worked first.
    QCoro::Task<QStringList> recentProjectIds(const QDateTime& since) const;

    const TimeEntriesTable& timeEntries() const;

    // ---- Synchronous forms, for AppDatabase::transaction (database worker only) ----
    void createManualEntry(SqlConnection& c, const std::optional<QString>& taskId,
                           const std::optional<QString>& projectId, const QDateTime& startedAt,
                           const QDateTime& endedAt) const;
    void createProjectTimeEntry(SqlConnection& c, const std::optional<QString>& projectId,
                                const QDateTime& startedAt, const QDateTime& endedAt,
                                const std::optional<QString>& taskId = std::nullopt,
                                const std::optional<QString>& notes = std::nullopt) const;

    // The whole seconds from start to end, truncated toward zero, as every written duration is.
    static qint64 wholeSecondsBetween(const QDateTime& start, const QDateTime& end);
    // Closes one entry at `end` (moved up to its start when before it); false for an unknown id.
    static bool closeEntry(SqlConnection& c, const TimeEntriesTable& entries, const QString& id,
                           QDateTime end, const QDateTime& now);

private:
    AppDatabase& db_;
};

} // namespace orvel
