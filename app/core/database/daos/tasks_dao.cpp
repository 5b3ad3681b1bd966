#include "app/core/database/daos/tasks_dao.h"

#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/task_note_links.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/state/clock.h"
#include "app/core/time/task_recurrence.h"

#include <QDebug>
#include <QHash>

namespace orvel {

TasksDao& AppDatabase::tasksDao() const {
    return daoOf<TasksDao>();
}

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;

// A day window ends a fixed 24 hours after its local midnight.
QDateTime plusDays(const QDateTime& t, qint64 days) {
    return t.addSecs(days * secondsPerDay);
}

Expr notDone(const TasksTable& t) {
    return !(t.status == TaskStatus::done);
}

// The statuses a task keeps being carried to the next day in.
Expr carriesForward(const TasksTable& t) {
    return t.status.isIn({TaskStatus::todo, TaskStatus::inProgress});
}

// An occurrence that still asks for work: neither done nor cancelled.
Expr isOpen(const TasksTable& t) {
    return !(t.status == TaskStatus::done) && !(t.status == TaskStatus::cancelled);
}

// Midnight of the calendar day `offset` days after the day, counted in calendar days.
std::optional<QDateTime> dueOn(const QDateTime& day, std::optional<qint64> offset) {
    if (!offset) return std::nullopt;
    return QDateTime(TasksDao::dayOf(day).date().addDays(*offset), QTime(0, 0));
}

// Whole calendar days from the anchor's day to the due day (negative when due first).
std::optional<qint64> dueOffset(const std::optional<QDateTime>& anchor, const std::optional<QDateTime>& due) {
    if (!anchor || !due) return std::nullopt;
    return TasksDao::dayOf(*anchor).date().daysTo(TasksDao::dayOf(*due).date());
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

// Task writes close agent runs inside their own transactions on the worker, where the database's getters
// must not be called: the runs object is fetched here, on the UI thread, once.
TasksDao::TasksDao(AppDatabase& db) : db_(db), agentRuns_(db.agentRunsDao()) {}

QDateTime TasksDao::dayOf(const QDateTime& d) {
    return QDateTime(d.toLocalTime().date(), QTime(0, 0));
}

// ---- Statement pieces and readers -------------------------------------------------------------------

Select TasksDao::withProject() const {
    const auto& t = db_.tasks();
    const auto& p = db_.projects();
    return Select(t).leftJoin(p, p.id == t.projectId);
}

std::vector<TaskWithProject> TasksDao::readWithProject(SqlConnection& c, const Select& select) const {
    const auto& t = db_.tasks();
    const auto& p = db_.projects();
    const SqlRows rows = c.query(select);
    std::vector<TaskWithProject> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.push_back({t.mapJoined(r), p.mapJoinedOrNull(r)});
    return out;
}

std::vector<Task> TasksDao::readTasks(SqlConnection& c, const Select& select) const {
    const auto& t = db_.tasks();
    const SqlRows rows = c.query(select);
    std::vector<Task> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.push_back(select.hasJoins() ? t.mapJoined(r) : t.map(r));
    return out;
}

Stream<std::vector<TaskWithProject>> TasksDao::watchWithProject(Select select) const {
    return db_.watch(
        [this, select = std::move(select)](SqlConnection& c) { return readWithProject(c, select); });
}

QCoro::Task<std::vector<TaskWithProject>> TasksDao::getWithProject(Select select) const {
    return db_.run(
        [this, select = std::move(select)](SqlConnection& c) { return readWithProject(c, select); });
}

Stream<std::vector<Task>> TasksDao::watchTasks(Select select) const {
    return db_.watch([this, select = std::move(select)](SqlConnection& c) { return readTasks(c, select); });
}

Select TasksDao::backlogQuery(const QDateTime& day) const {
    const auto& t = db_.tasks();
    const QDateTime start = dayOf(day);
    return withProject()
        .where(t.scheduledDate.isNull() &&
               (t.dueDate.isNull() || t.dueDate >= start || t.status == TaskStatus::done))
        .orderBy({t.sortOrder.asc(), t.createdAt.asc()});
}

Select TasksDao::waitingQuery() const {
    const auto& t = db_.tasks();
    return withProject()
        .where(t.status == TaskStatus::waiting)
        .orderBy({t.followUpDate.asc().nullsLast(), t.createdAt.asc()});
}

Select TasksDao::linkedNotesQuery(const QString& taskId) const {
    const auto& n = db_.notes();
    const auto& l = db_.taskNoteLinks();
    return Select(n).join(l, l.noteId == n.id).where(l.taskId == taskId).orderBy({n.updatedAt.desc()});
}

// ---- One task ---------------------------------------------------------------------------------------

QCoro::Task<std::optional<Task>> TasksDao::getTaskById(const QString& id) const {
    return db_.run([this, id](SqlConnection& c) {
        const auto& t = db_.tasks();
        return c.select(t).where(t.id == id).getSingleOrNull();
    });
}

Stream<std::optional<TaskWithProject>> TasksDao::watchTaskWithProject(const QString& id) const {
    Select select = withProject().where(db_.tasks().id == id).limit(1);
    return db_.watch([this, select](SqlConnection& c) { return firstOrNone(readWithProject(c, select)); });
}

std::optional<TaskSeries> TasksDao::seriesForTask(SqlConnection& c, const QString& taskId) const {
    const auto& s = db_.taskSeriesTable();
    const auto& t = db_.tasks();
    const SqlRows rows = c.query(Select(s).join(t, t.seriesId == s.id).where(t.id == taskId));
    if (rows.empty()) return std::nullopt;
    return s.mapJoined(rows.front());
}

QCoro::Task<std::optional<TaskSeries>> TasksDao::getSeriesForTask(const QString& taskId) const {
    return db_.run([this, taskId](SqlConnection& c) { return seriesForTask(c, taskId); });
}

// ---- Days and ranges --------------------------------------------------------------------------------

Stream<std::vector<TaskWithProject>> TasksDao::watchTodayTaskList(const QDateTime& day,
                                                                  const QSet<QString>& extraIds) const {
    const auto& t = db_.tasks();
    const auto& te = db_.timeEntries();
    const QDateTime today = dayOf(day);
    const QDateTime tomorrow = plusDays(today, 1);
    const QDateTime weekAfter = plusDays(tomorrow, 7);
    const Expr open = notDone(t);
    const Expr doneToday = t.completedAt >= today && t.completedAt < tomorrow;

    const Select trackedToday =
        Select(te)
            .columns({te.taskId})
            .where(te.taskId.isNotNull() && te.startedAt >= today && te.startedAt < tomorrow);
    const Select timerRunning =
        Select(te).columns({te.taskId}).where(te.taskId.isNotNull() && te.endedAt.isNull());

    std::vector<Expr> clauses{
        // Due today.
        (t.dueDate >= today && t.dueDate < tomorrow) && (open || doneToday),
        // Scheduled today.
        (t.scheduledDate >= today && t.scheduledDate < tomorrow) && (open || doneToday),
        // Overdue.
        t.dueDate < today && open,
        // Unplanned, or coming up within the week.
        open && ((t.scheduledDate.isNull() && (t.dueDate.isNull() || t.dueDate >= tomorrow)) ||
                 (t.scheduledDate >= tomorrow && t.scheduledDate < weekAfter)),
        // Tracked today.
        open && t.id.isInQuery(trackedToday),
        // Timer running.
        open && t.id.isInQuery(timerRunning),
        // Waiting, whatever its dates.
        t.status == TaskStatus::waiting,
    };
    // Kept visible for a moment after completion.
    if (!extraIds.isEmpty()) clauses.push_back(t.id.isIn(extraIds));

    return watchWithProject(withProject().where(anyOf(clauses)).orderBy({t.sortOrder.asc()}));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchTodayWithProject(const QDateTime& day) const {
    const auto& t = db_.tasks();
    const QDateTime start = dayOf(day);
    return watchWithProject(withProject()
                                .where(t.scheduledDate >= start && t.scheduledDate < plusDays(start, 1))
                                .orderBy({t.scheduledDate.asc(), t.sortOrder.asc()}));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchOpenScheduledOnWithProject(const QDateTime& day) const {
    const auto& t = db_.tasks();
    const QDateTime start = dayOf(day);
    return watchWithProject(
        withProject()
            .where(t.scheduledDate >= start && t.scheduledDate < plusDays(start, 1) && notDone(t))
            .orderBy({t.sortOrder.asc()}));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchInRangeWithProject(const QDateTime& from,
                                                                       const QDateTime& to) const {
    const auto& t = db_.tasks();
    return watchWithProject(withProject()
                                .where(t.scheduledDate >= from && t.scheduledDate < to)
                                .orderBy({t.scheduledDate.asc(), t.sortOrder.asc()}));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchCompletedInRangeWithProject(const QDateTime& from,
                                                                                const QDateTime& to) const {
    const auto& t = db_.tasks();
    return watchWithProject(
        withProject()
            .where(t.status == TaskStatus::done && t.completedAt >= from && t.completedAt < to)
            .orderBy({t.completedAt.asc()}));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchCompletedOnWithProject(const QDateTime& day) const {
    const QDateTime start = dayOf(day);
    return watchCompletedInRangeWithProject(start, plusDays(start, 1));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchPastIncompleteWithProject(const QDateTime& day) const {
    const auto& t = db_.tasks();
    return watchWithProject(withProject()
                                .where(t.scheduledDate < dayOf(day) && carriesForward(t))
                                .orderBy({t.scheduledDate.asc(), t.sortOrder.asc()}));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchOpenDatedWithProject() const {
    const auto& t = db_.tasks();
    return watchWithProject(
        withProject().where(t.dueDate.isNotNull() && carriesForward(t)).orderBy({t.dueDate.asc()}));
}

QCoro::Task<std::vector<TaskWithProject>> TasksDao::getOverdueWithProject(const QDateTime& now) const {
    const auto& t = db_.tasks();
    return getWithProject(
        withProject().where(t.dueDate < dayOf(now) && notDone(t)).orderBy({t.dueDate.asc()}));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchBacklogWithProject(const QDateTime& day) const {
    return watchWithProject(backlogQuery(day));
}

QCoro::Task<std::vector<TaskWithProject>> TasksDao::getBacklogWithProject(const QDateTime& day) const {
    return getWithProject(backlogQuery(day));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchWaitingWithProject() const {
    return watchWithProject(waitingQuery());
}

QCoro::Task<std::vector<TaskWithProject>> TasksDao::getWaitingWithProject() const {
    return getWithProject(waitingQuery());
}

// ---- Plain tasks ------------------------------------------------------------------------------------

Stream<std::vector<Task>> TasksDao::watchTasksForDate(const QDateTime& day) const {
    const auto& t = db_.tasks();
    const QDateTime start = dayOf(day);
    return watchTasks(Select(t)
                          .where(t.scheduledDate >= start && t.scheduledDate < plusDays(start, 1))
                          .orderBy({t.scheduledDate.asc(), t.sortOrder.asc()}));
}

Stream<std::vector<Task>> TasksDao::watchSubtasks(const QString& parentTaskId) const {
    const auto& t = db_.tasks();
    return watchTasks(Select(t).where(t.parentTaskId == parentTaskId).orderBy({t.sortOrder.asc()}));
}

Stream<std::vector<Task>> TasksDao::watchInboxTasks() const {
    const auto& t = db_.tasks();
    return watchTasks(Select(t).where(t.projectId.isNull()).orderBy({t.sortOrder.asc()}));
}

Stream<std::vector<Task>> TasksDao::watchTasksForProject(const QString& projectId) const {
    const auto& t = db_.tasks();
    return watchTasks(Select(t).where(t.projectId == projectId).orderBy({t.sortOrder.asc()}));
}

Stream<std::vector<Task>> TasksDao::watchOpenDueBefore(const QDateTime& before) const {
    const auto& t = db_.tasks();
    return watchTasks(Select(t).where(t.dueDate < before && carriesForward(t)));
}

QCoro::Task<std::vector<Task>> TasksDao::searchOpenByTitle(const QString& query) const {
    const auto& t = db_.tasks();
    Select select = Select(t)
                        .where(lower(t.title).like(u'%' + query.toLower() + u'%') && isOpen(t))
                        .orderBy({t.createdAt.desc()})
                        .limit(20);
    return db_.run([this, select](SqlConnection& c) { return readTasks(c, select); });
}

// ---- Links, notes and counts ------------------------------------------------------------------------

Stream<std::vector<TaskLink>> TasksDao::watchLinksForTask(const QString& taskId) const {
    return db_.watch([this, taskId](SqlConnection& c) {
        const auto& l = db_.taskLinks();
        return c.select(l).where(l.taskId == taskId).get();
    });
}

QCoro::Task<std::vector<TaskLink>> TasksDao::getLinksForTask(const QString& taskId) const {
    return db_.run([this, taskId](SqlConnection& c) {
        const auto& l = db_.taskLinks();
        return c.select(l).where(l.taskId == taskId).get();
    });
}

namespace {
std::vector<Note> readNotes(SqlConnection& c, const NotesTable& notes, const Select& select) {
    const SqlRows rows = c.query(select);
    std::vector<Note> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.push_back(notes.mapJoined(r));
    return out;
}
} // namespace

Stream<std::vector<Note>> TasksDao::watchLinkedNotesForTask(const QString& taskId) const {
    return db_.watch([this, select = linkedNotesQuery(taskId)](SqlConnection& c) {
        return readNotes(c, db_.notes(), select);
    });
}

QCoro::Task<std::vector<Note>> TasksDao::getLinkedNotesForTask(const QString& taskId) const {
    return db_.run([this, select = linkedNotesQuery(taskId)](SqlConnection& c) {
        return readNotes(c, db_.notes(), select);
    });
}

Stream<QSet<QString>> TasksDao::watchTaskIdsWithLinkType(ExternalLinkType type) const {
    const auto& l = db_.taskLinks();
    Select select =
        Select(l).distinct().columns({l.taskId.as(QStringLiteral("task_id"))}).where(l.type == type);
    return db_.watch([select](SqlConnection& c) {
        QSet<QString> ids;
        for (const auto& r : c.query(select))
            ids.insert(r.text(u"task_id"));
        return ids;
    });
}

Stream<qint64> TasksDao::watchPastIncompleteCount(const QDateTime& day) const {
    const auto& t = db_.tasks();
    Select select = Select(t)
                        .columns({count(t.id).as(QStringLiteral("n"))})
                        .where(t.scheduledDate < dayOf(day) && carriesForward(t));
    return db_.watch([select](SqlConnection& c) { return c.query(select).front().integer(u"n"); });
}

QCoro::Task<std::optional<Task>> TasksDao::findTaskByExternalLink(const QString& externalId,
                                                                  const QString& url) const {
    const auto& t = db_.tasks();
    const auto& l = db_.taskLinks();
    Select select = Select(t)
                        .join(l, l.taskId == t.id)
                        .where(l.type == ExternalLinkType::jira && l.externalId == externalId && l.url == url)
                        .limit(1);
    return db_.run([this, select](SqlConnection& c) { return firstOrNone(readTasks(c, select)); });
}

QCoro::Task<std::optional<Task>> TasksDao::findOpenTaskByExternalLink(const QString& externalId) const {
    const auto& t = db_.tasks();
    const auto& l = db_.taskLinks();
    Select select = Select(t)
                        .join(l, l.taskId == t.id)
                        .where(l.type == ExternalLinkType::github &&
                               lower(l.externalId).eq(externalId.toLower()) && notDone(t))
                        .limit(1);
    return db_.run([this, select](SqlConnection& c) { return firstOrNone(readTasks(c, select)); });
}

QCoro::Task<std::vector<TaskWithLinks>> TasksDao::getTasksWithLinksActiveSince(const QDateTime& since) const {
    return db_.run([this, since](SqlConnection& c) {
        const auto& t = db_.tasks();
        const auto& l = db_.taskLinks();
        const auto tasks =
            c.select(t)
                .where(!(t.status == TaskStatus::cancelled) && (notDone(t) || t.completedAt >= since))
                .get();
        QHash<QString, std::vector<TaskLink>> linksByTask;
        for (auto& link :
             c.select(l).where(l.type.isIn({ExternalLinkType::jira, ExternalLinkType::github})).get())
            linksByTask[link.taskId].push_back(std::move(link));
        std::vector<TaskWithLinks> out;
        out.reserve(tasks.size());
        for (const auto& task : tasks)
            out.emplace_back(task, linksByTask.value(task.id));
        return out;
    });
}

// ---- Tracked time -----------------------------------------------------------------------------------

Stream<std::vector<TaskWorkInterval>> TasksDao::watchWorkedOnInRange(const QDateTime& from,
                                                                     const QDateTime& to) const {
    const auto& te = db_.timeEntries();
    const auto& t = db_.tasks();
    const auto& p = db_.projects();
    Select select = Select(te)
                        .join(t, t.id == te.taskId)
                        .leftJoin(p, p.id == t.projectId)
                        .where(te.startedAt < to && (te.endedAt.isNull() || te.endedAt > from))
                        .orderBy({te.startedAt.asc()});
    return db_.watch([this, select](SqlConnection& c) {
        const auto& tasks = db_.tasks();
        const auto& projects = db_.projects();
        const SqlRows rows = c.query(select);
        std::vector<TaskWorkInterval> out;
        out.reserve(rows.size());
        for (const auto& r : rows)
            out.push_back({{tasks.mapJoined(r), projects.mapJoinedOrNull(r)},
                           r.dateTime(u"time_entries.started_at"),
                           r.dateTimeOrNull(u"time_entries.ended_at")});
        return out;
    });
}

// ---- Writes -----------------------------------------------------------------------------------------

QCoro::Task<qint64> TasksDao::insertTask(const TasksCompanion& task) const {
    return db_.run([this, task](SqlConnection& c) { return c.insert(db_.tasks(), task); });
}

QCoro::Task<qint64> TasksDao::insertTaskLink(const TaskLinksCompanion& link) const {
    return db_.run([this, link](SqlConnection& c) { return c.insert(db_.taskLinks(), link); });
}

QCoro::Task<void> TasksDao::insertTaskWithLink(const TasksCompanion& task,
                                               const TaskLinksCompanion& link) const {
    return db_.transaction([this, task, link](SqlConnection& c) {
        c.insert(db_.tasks(), task);
        c.insert(db_.taskLinks(), link);
    });
}

QCoro::Task<bool> TasksDao::updateTask(const TasksCompanion& task) const {
    return db_.run([this, task](SqlConnection& c) { return c.updateByPrimaryKey(db_.tasks(), task) > 0; });
}

QCoro::Task<int> TasksDao::deleteTask(const QString& id) const {
    return db_.run([this, id](SqlConnection& c) { return c.deleteWhere(db_.tasks(), db_.tasks().id == id); });
}

QCoro::Task<int> TasksDao::setScheduledDate(const QString& id, const std::optional<QDateTime>& date) const {
    TasksCompanion update;
    update.scheduledDate = date ? std::optional<QDateTime>(dayOf(*date)) : std::nullopt;
    update.updatedAt = QDateTime::currentDateTime();
    return db_.run(
        [this, id, update](SqlConnection& c) { return c.update(db_.tasks(), update, db_.tasks().id == id); });
}

QCoro::Task<void> TasksDao::moveToBacklog(const QString& id, const QDateTime& today) const {
    const QDateTime tomorrow = plusDays(dayOf(today), 1);
    return db_.run([this, id, tomorrow](SqlConnection& c) {
        const auto& t = db_.tasks();
        const auto task = c.select(t).where(t.id == id).getSingleOrNull();
        TasksCompanion update;
        update.scheduledDate = std::nullopt;
        update.updatedAt = QDateTime::currentDateTime();
        // A due day still ahead survives; one already come or past would leave the task overdue.
        if (task && task->dueDate && *task->dueDate < tomorrow) update.dueDate = std::nullopt;
        c.update(t, update, t.id == id);
    });
}

QCoro::Task<void> TasksDao::reorderTasks(const QStringList& ids) const {
    return db_.transaction([this, ids](SqlConnection& c) {
        const auto& t = db_.tasks();
        const QDateTime now = QDateTime::currentDateTime();
        for (qsizetype i = 0; i < ids.size(); ++i) {
            TasksCompanion update;
            update.sortOrder = qint64(i);
            update.updatedAt = now;
            c.update(t, update, t.id == ids[i]);
        }
    });
}

void TasksDao::setDone(SqlConnection& c, const QString& id, bool done, const QDateTime& now) const {
    c.transaction([&](SqlConnection&) {
        const auto& t = db_.tasks();
        TasksCompanion update;
        update.status = done ? TaskStatus::done : TaskStatus::todo;
        update.completedAt = done ? std::optional<QDateTime>(now) : std::nullopt;
        update.waitingOnKind = std::nullopt;
        update.waitingOn = std::nullopt;
        update.followUpDate = std::nullopt;
        update.updatedAt = now;
        c.update(t, update, t.id == id);
        agentRuns_.closeOpenRun(c, id, now);
        if (done) advanceSeriesOf(c, id, now);
    });
}

QCoro::Task<void> TasksDao::setDone(const QString& id, bool done) const {
    const QDateTime now = clockNow();
    return db_.run([this, id, done, now](SqlConnection& c) { setDone(c, id, done, now); });
}

QCoro::Task<void> TasksDao::completeTask(const QString& id) const {
    return setDone(id, true);
}

void TasksDao::setWaiting(SqlConnection& c, const QString& id, WaitingOnKind kind, const QString& waitingOn,
                          const WaitingOptions& options, const QDateTime& now) const {
    c.transaction([&](SqlConnection&) {
        const auto& t = db_.tasks();
        TasksCompanion update;
        update.status = TaskStatus::waiting;
        update.completedAt = std::nullopt;
        update.waitingOnKind = kind;
        update.waitingOn = waitingOn;
        update.followUpDate =
            options.followUp ? std::optional<QDateTime>(dayOf(*options.followUp)) : std::nullopt;
        update.updatedAt = now;
        c.update(t, update, t.id == id);
        if (options.closeAgentRun) agentRuns_.closeOpenRun(c, id, now);
    });
}

QCoro::Task<void> TasksDao::setWaiting(const QString& id, WaitingOnKind kind, const QString& waitingOn,
                                       WaitingOptions options) const {
    const QDateTime now = clockNow();
    return db_.run([this, id, kind, waitingOn, options, now](SqlConnection& c) {
        setWaiting(c, id, kind, waitingOn, options, now);
    });
}

void TasksDao::stopWaiting(SqlConnection& c, const QString& id, bool closeAgentRun,
                           const QDateTime& now) const {
    c.transaction([&](SqlConnection&) {
        const auto& t = db_.tasks();
        TasksCompanion update;
        update.status = TaskStatus::todo;
        update.waitingOnKind = std::nullopt;
        update.waitingOn = std::nullopt;
        update.followUpDate = std::nullopt;
        update.updatedAt = now;
        c.update(t, update, t.id == id && t.status == TaskStatus::waiting);
        if (closeAgentRun) agentRuns_.closeOpenRun(c, id, now);
    });
}

QCoro::Task<void> TasksDao::stopWaiting(const QString& id, bool closeAgentRun) const {
    const QDateTime now = clockNow();
    return db_.run(
        [this, id, closeAgentRun, now](SqlConnection& c) { stopWaiting(c, id, closeAgentRun, now); });
}

QCoro::Task<QMap<QString, QDateTime>> TasksDao::carryOverTo(const QDateTime& day) const {
    const QDateTime target = dayOf(day);
    return db_.transaction([this, target](SqlConnection& c) {
        const auto& t = db_.tasks();
        const Expr stale = t.scheduledDate < target && carriesForward(t);
        QMap<QString, QDateTime> previous;
        for (const auto& task : c.select(t).where(stale).get())
            previous.insert(task.id, *task.scheduledDate);
        if (previous.isEmpty()) return previous;
        TasksCompanion update;
        update.scheduledDate = target;
        update.updatedAt = QDateTime::currentDateTime();
        c.update(t, update, stale);
        return previous;
    });
}

QCoro::Task<void> TasksDao::restoreScheduledDates(const QMap<QString, QDateTime>& previous) const {
    return db_.transaction([this, previous](SqlConnection& c) {
        const auto& t = db_.tasks();
        const QDateTime now = QDateTime::currentDateTime();
        for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
            TasksCompanion update;
            update.scheduledDate = it.value();
            update.updatedAt = now;
            c.update(t, update, t.id == it.key());
        }
    });
}

QCoro::Task<int> TasksDao::setTaskNote(const QString& taskId, const std::optional<QString>& noteId) const {
    TasksCompanion update;
    update.noteId = noteId;
    update.updatedAt = QDateTime::currentDateTime();
    return db_.run([this, taskId, update](SqlConnection& c) {
        return c.update(db_.tasks(), update, db_.tasks().id == taskId);
    });
}

QCoro::Task<qint64> TasksDao::linkNoteToTask(const QString& taskId, const QString& noteId) const {
    return db_.run([this, taskId, noteId](SqlConnection& c) {
        return c.upsert(db_.taskNoteLinks(), TaskNoteLinksCompanion::insert(taskId, noteId));
    });
}

QCoro::Task<int> TasksDao::unlinkNoteFromTask(const QString& taskId, const QString& noteId) const {
    return db_.run([this, taskId, noteId](SqlConnection& c) {
        const auto& l = db_.taskNoteLinks();
        return c.deleteWhere(l, l.taskId == taskId && l.noteId == noteId);
    });
}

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
    const auto next =
        nextOccurrence({series.rule, series.anchorDate, series.lastOccurrenceDate, today, hasOpen});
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
        qWarning().noquote() << QStringLiteral(
                                    "Skipped the recurring series %1: its rule \"%2\" cannot be read (%3).")
                                    .arg(series.id, e.rule(), e.reason());
    }
}

void TasksDao::advanceSeriesOf(SqlConnection& c, const QString& taskId, const QDateTime& now) const {
    if (const auto series = seriesForTask(c, taskId)) advanceSafely(c, *series, dayOf(now));
}

QCoro::Task<QString> TasksDao::insertRecurringTask(const TasksCompanion& first, const QString& rule) const {
    const QDateTime now = clockNow();
    return db_.transaction([this, first, rule, now](SqlConnection& c) {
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
    });
}

QCoro::Task<void> TasksDao::updateRecurringTask(const TasksCompanion& edited, const QString& rule) const {
    const QDateTime now = clockNow();
    return db_.transaction([this, edited, rule, now](SqlConnection& c) {
        const auto& t = db_.tasks();
        const auto& s = db_.taskSeriesTable();
        c.updateByPrimaryKey(t, edited);
        const QString id = presentValue(edited.id).value_or(QString());
        const auto task = c.select(t).where(t.id == id).getSingleOrNull();
        if (!task) throw RowCountError(QStringLiteral("There is no task with the id %1 to repeat.").arg(id));

        TaskSeriesTableCompanion update;
        update.title = task->title;
        update.description = task->description;
        update.projectId = task->projectId;
        update.priority = task->priority;
        update.estimatedDuration = task->estimatedDuration;
        update.updatedAt = now;

        std::optional<TaskSeries> series;
        if (task->seriesId) series = c.select(s).where(s.id == *task->seriesId).getSingleOrNull();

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
    return db_.run([this, taskId](SqlConnection& c) {
        // Deleting the series detaches its occurrences (series_id set to NULL); they stay as they are.
        if (const auto series = seriesForTask(c, taskId))
            c.deleteWhere(db_.taskSeriesTable(), db_.taskSeriesTable().id == series->id);
    });
}

} // namespace orvel
