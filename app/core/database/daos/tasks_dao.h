#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/app_database.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/task_series.h"
#include "app/core/database/tables/tasks.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace orvel {

class AgentRunsDao;
class Select;

// A task with the row of its project (none when it has no project, or the row is gone).
struct TaskWithProject {
    Task task;
    std::optional<Project> project;
    bool operator==(const TaskWithProject&) const = default;
};

// One stretch of time tracked on a task: a time entry's bounds with the task it belongs to.
struct TaskWorkInterval {
    TaskWithProject taskWithProject;
    QDateTime start;
    std::optional<QDateTime> end; // none while the entry runs
    bool operator==(const TaskWorkInterval&) const = default;
};

// A task with its issue-tracker links.
using TaskWithLinks = std::pair<Task, std::vector<TaskLink>>;

// How a task is put into the waiting state.
struct WaitingOptions {
    // Also end the task's open agent run. Handing a task to an agent closes the run itself.
    bool closeAgentRun = true;
    // The day to follow up on; stored as that day's local midnight.
    std::optional<QDateTime> followUp;
};

// Reads and writes of tasks and what hangs off a task: its project, links, linked notes, recurring
// series and tracked time.
//
// Days are local calendar days: a day argument stands for its local midnight T, and the day ends a fixed
// 24 hours later (not at the next local midnight). Live reads re-run whenever a table they read changes.
//
// Completion and the waiting state read the replaceable clock (clockNow()); scheduling, backlog, order,
// carry-over and the task's note read the system clock.
class TasksDao {
public:
    explicit TasksDao(AppDatabase& db);

    // ---- One task ----------------------------------------------------------------------------------
    QCoro::Task<std::optional<Task>> getTaskById(const QString& id) const;
    Stream<std::optional<TaskWithProject>> watchTaskWithProject(const QString& id) const;
    QCoro::Task<std::optional<TaskSeries>> getSeriesForTask(const QString& taskId) const;

    // ---- Days and ranges, with projects ------------------------------------------------------------
    // Everything the Today view sorts into its groups: due or scheduled today (done only if done
    // today), overdue, unplanned or coming up within a week, tracked today, with a running timer,
    // waiting, and the extra ids kept visible after completion. Ordered by sort order only.
    Stream<std::vector<TaskWithProject>> watchTodayTaskList(const QDateTime& day,
                                                            const QSet<QString>& extraIds = {}) const;
    Stream<std::vector<TaskWithProject>> watchTodayWithProject(const QDateTime& day) const;
    QCoro::Task<std::vector<TaskWithProject>> getTodayWithProject(const QDateTime& day) const;
    Stream<std::vector<TaskWithProject>> watchOpenScheduledOnWithProject(const QDateTime& day) const;
    // Scheduled in [from, to).
    Stream<std::vector<TaskWithProject>> watchInRangeWithProject(const QDateTime& from,
                                                                 const QDateTime& to) const;
    QCoro::Task<std::vector<TaskWithProject>> getInRangeWithProject(const QDateTime& from,
                                                                    const QDateTime& to) const;
    // Done with a completion time in [from, to), oldest first.
    Stream<std::vector<TaskWithProject>> watchCompletedInRangeWithProject(const QDateTime& from,
                                                                          const QDateTime& to) const;
    QCoro::Task<std::vector<TaskWithProject>> getCompletedInRangeWithProject(const QDateTime& from,
                                                                             const QDateTime& to) const;
    Stream<std::vector<TaskWithProject>> watchCompletedOnWithProject(const QDateTime& day) const;
    // To do or in progress, scheduled before the day.
    Stream<std::vector<TaskWithProject>> watchPastIncompleteWithProject(const QDateTime& day) const;
    // To do or in progress with a due day, soonest first.
    Stream<std::vector<TaskWithProject>> watchOpenDatedWithProject() const;
    // Not done and due before the day of now.
    QCoro::Task<std::vector<TaskWithProject>> getOverdueWithProject(const QDateTime& now) const;
    // Unscheduled, and not overdue unless done.
    Stream<std::vector<TaskWithProject>> watchBacklogWithProject(const QDateTime& day) const;
    QCoro::Task<std::vector<TaskWithProject>> getBacklogWithProject(const QDateTime& day) const;
    // Waiting tasks by follow-up day (none last), then by creation.
    Stream<std::vector<TaskWithProject>> watchWaitingWithProject() const;
    QCoro::Task<std::vector<TaskWithProject>> getWaitingWithProject() const;

    // ---- Plain tasks -------------------------------------------------------------------------------
    Stream<std::vector<Task>> watchTasksForDate(const QDateTime& day) const;
    QCoro::Task<std::vector<Task>> getTasksForDate(const QDateTime& day) const;
    Stream<std::vector<Task>> watchSubtasks(const QString& parentTaskId) const;
    QCoro::Task<std::vector<Task>> getSubtasks(const QString& parentTaskId) const;
    Stream<std::vector<Task>> watchInboxTasks() const;
    // Without `includeClosed`, done and cancelled tasks are left out by the read itself, which then walks
    // only the open tasks instead of years of finished ones.
    QCoro::Task<std::vector<Task>> getInboxTasks(bool includeClosed = true) const;
    Stream<std::vector<Task>> watchTasksForProject(const QString& projectId) const;
    QCoro::Task<std::vector<Task>> getTasksForProject(const QString& projectId,
                                                      bool includeClosed = true) const;
    // To do or in progress, due before the instant.
    Stream<std::vector<Task>> watchOpenDueBefore(const QDateTime& before) const;
    // At most 20 tasks, newest first, neither done nor cancelled, whose title contains the text (ASCII
    // letters in any case; "%" and "_" act as wildcards). An empty text matches every title.
    QCoro::Task<std::vector<Task>> searchOpenByTitle(const QString& query) const;

    // ---- Links, notes and counts -------------------------------------------------------------------
    Stream<std::vector<TaskLink>> watchLinksForTask(const QString& taskId) const;
    QCoro::Task<std::vector<TaskLink>> getLinksForTask(const QString& taskId) const;
    // Notes linked to the task, most recently edited first.
    Stream<std::vector<Note>> watchLinkedNotesForTask(const QString& taskId) const;
    QCoro::Task<std::vector<Note>> getLinkedNotesForTask(const QString& taskId) const;
    Stream<QSet<QString>> watchTaskIdsWithLinkType(ExternalLinkType type) const;
    Stream<qint64> watchPastIncompleteCount(const QDateTime& day) const;
    // The task with a Jira link of exactly this key and address, whatever its status.
    QCoro::Task<std::optional<Task>> findTaskByExternalLink(const QString& externalId,
                                                            const QString& url) const;
    // A task not done with a GitHub link of this key, compared without ASCII case.
    QCoro::Task<std::optional<Task>> findOpenTaskByExternalLink(const QString& externalId) const;
    // Tasks not cancelled and either not done or done since the instant, each with its Jira and GitHub
    // links (an empty list when it has none).
    QCoro::Task<std::vector<TaskWithLinks>> getTasksWithLinksActiveSince(const QDateTime& since) const;

    // ---- Tracked time ------------------------------------------------------------------------------
    // One interval per time entry on a task that overlaps [from, to), oldest start first; an entry still
    // running counts as overlapping until now.
    Stream<std::vector<TaskWorkInterval>> watchWorkedOnInRange(const QDateTime& from,
                                                               const QDateTime& to) const;

    // ---- Writes ------------------------------------------------------------------------------------
    // The SQLite row id of the new row.
    QCoro::Task<qint64> insertTask(const TasksCompanion& task) const;
    QCoro::Task<qint64> insertTaskLink(const TaskLinksCompanion& link) const;
    // Both or neither; the link names the task's id, which the caller makes first (genId).
    QCoro::Task<void> insertTaskWithLink(const TasksCompanion& task, const TaskLinksCompanion& link) const;
    // Writes the present columns to the task whose id the companion carries; true when a row changed.
    QCoro::Task<bool> updateTask(const TasksCompanion& task) const;
    QCoro::Task<int> deleteTask(const QString& id) const;
    // The day of the date (its local midnight), or none.
    QCoro::Task<int> setScheduledDate(const QString& id, const std::optional<QDateTime>& date) const;
    // Unschedules the task and drops a due day before tomorrow; a later due day stays.
    QCoro::Task<void> moveToBacklog(const QString& id, const QDateTime& today) const;
    // Sort orders 0, 1, 2, ... in list order, with one shared update time.
    QCoro::Task<void> reorderTasks(const QStringList& ids) const;
    // Completes (or reopens, as to do) the task, clears its waiting state, ends its open agent run and,
    // on completion, lets its recurring series produce what is due. One transaction.
    QCoro::Task<void> setDone(const QString& id, bool done) const;
    QCoro::Task<void> completeTask(const QString& id) const;
    QCoro::Task<void> setWaiting(const QString& id, WaitingOnKind kind, const QString& waitingOn,
                                 WaitingOptions options = {}) const;
    // Back to to do when waiting; the agent run is closed either way when asked.
    QCoro::Task<void> stopWaiting(const QString& id, bool closeAgentRun = true) const;
    // Moves every to-do and in-progress task scheduled before the day onto the day; returns each moved
    // task's previous scheduled date-time, for restoreScheduledDates.
    QCoro::Task<QMap<QString, QDateTime>> carryOverTo(const QDateTime& day) const;
    QCoro::Task<void> restoreScheduledDates(const QMap<QString, QDateTime>& previous) const;
    // The task's own working note (not the linked notes).
    QCoro::Task<int> setTaskNote(const QString& taskId, const std::optional<QString>& noteId) const;
    QCoro::Task<qint64> linkNoteToTask(const QString& taskId, const QString& noteId) const;
    QCoro::Task<int> unlinkNoteFromTask(const QString& taskId, const QString& noteId) const;

    // ---- Recurring series --------------------------------------------------------------------------
    // Creates the series and its first occurrence, moved to the first day the rule allows on or after the
    // scheduled day (or today); the due day keeps its distance from the day picked. Returns the task id.
    QCoro::Task<QString> insertRecurringTask(const TasksCompanion& first, const QString& rule) const;
    // Writes the edited occurrence, then makes it (and its series) follow the rule, and passes title,
    // description, project, priority and estimate on to the later open occurrences.
    QCoro::Task<void> updateRecurringTask(const TasksCompanion& task, const QString& rule) const;
    // Lets every series produce the occurrence that is due on the day (at most one each). A series whose
    // rule cannot be read is skipped and logged; the others still advance.
    QCoro::Task<void> generateDueOccurrences(const QDateTime& day) const;
    // Ends the task's series; its occurrences stay, without a series.
    QCoro::Task<void> stopRepeating(const QString& taskId) const;

    // ---- One transaction across data-access objects ----------------------------------------------
    // Runs body(connection) on the database worker as one transaction, all of it or none, and resumes
    // with its result (an exception rolls everything back and is rethrown here). The body calls the
    // synchronous forms, those taking the SqlConnection, of this and the other data-access objects.
    template <typename F> auto transaction(F body) const { return db_.transaction(std::move(body)); }

    // ---- Synchronous forms, for transactions (database worker only) -----------------------------
    // `now` is the replaceable clock's time, read by the caller on the UI thread.
    qint64 insertTask(SqlConnection& c, const TasksCompanion& task) const;
    qint64 insertTaskLink(SqlConnection& c, const TaskLinksCompanion& link) const;
    bool updateTask(SqlConnection& c, const TasksCompanion& task) const;
    int deleteTask(SqlConnection& c, const QString& id) const;
    int setScheduledDate(SqlConnection& c, const QString& id, const std::optional<QDateTime>& date) const;
    void moveToBacklog(SqlConnection& c, const QString& id, const QDateTime& today) const;
    void reorderTasks(SqlConnection& c, const QStringList& ids) const;
    void setDone(SqlConnection& c, const QString& id, bool done, const QDateTime& now) const;
    void setWaiting(SqlConnection& c, const QString& id, WaitingOnKind kind, const QString& waitingOn,
                    const WaitingOptions& options, const QDateTime& now) const;
    void stopWaiting(SqlConnection& c, const QString& id, bool closeAgentRun, const QDateTime& now) const;
    QString insertRecurringTask(SqlConnection& c, const TasksCompanion& first, const QString& rule,
                                const QDateTime& now) const;
    // Throws RowCountError when the task is gone.
    void updateRecurringTask(SqlConnection& c, const TasksCompanion& task, const QString& rule,
                             const QDateTime& now) const;
    void stopRepeating(SqlConnection& c, const QString& taskId) const;

    // The local day of d: the first instant of its local date (localDayOf).
    static QDateTime dayOf(const QDateTime& d);

private:
    Stream<std::vector<TaskWithProject>> watchWithProject(Select select) const;
    QCoro::Task<std::vector<TaskWithProject>> getWithProject(Select select) const;
    Stream<std::vector<Task>> watchTasks(Select select) const;
    QCoro::Task<std::vector<Task>> getTasks(Select select) const;
    // Scheduled on the local day of the instant, by schedule time then order.
    Select scheduledOnQuery(Select select, const QDateTime& day) const;
    Select inRangeQuery(const QDateTime& from, const QDateTime& to) const;
    Select completedInRangeQuery(const QDateTime& from, const QDateTime& to) const;
    Select subtasksQuery(const QString& parentTaskId) const;
    Select inboxQuery(bool includeClosed) const;
    Select projectTasksQuery(const QString& projectId, bool includeClosed) const;
    std::vector<TaskWithProject> readWithProject(SqlConnection& c, const Select& select) const;
    std::vector<Task> readTasks(SqlConnection& c, const Select& select) const;
    std::optional<TaskSeries> seriesForTask(SqlConnection& c, const QString& taskId) const;

    Select withProject() const;
    Select backlogQuery(const QDateTime& day) const;
    Select waitingQuery() const;
    Select linkedNotesQuery(const QString& taskId) const;

    void advanceSafely(SqlConnection& c, const TaskSeries& series, const QDateTime& today) const;
    void advance(SqlConnection& c, const TaskSeries& series, const QDateTime& today) const;
    void advanceSeriesOf(SqlConnection& c, const QString& taskId, const QDateTime& now) const;
    void placeOccurrence(SqlConnection& c, const QString& taskId, const QDateTime& day,
                         const QString& seriesId) const;

    AppDatabase& db_;
    const AgentRunsDao& agentRuns_;
};

} // namespace orvel
