#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/tasks_dao_rules.h"
#include "app/core/database/tables/task_note_links.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/time/local_day.h"

#include <QHash>

namespace orvel {

using namespace tasks_dao_rules;

TasksDao& AppDatabase::tasksDao() const {
    return daoOf<TasksDao>();
}

// Task writes close agent runs inside their own transactions on the worker, where the database's getters
// must not be called: the runs object is fetched here, on the UI thread, once.
TasksDao::TasksDao(AppDatabase& db) : db_(db), agentRuns_(db.agentRunsDao()) {}

QDateTime TasksDao::dayOf(const QDateTime& d) {
    return localDayOf(d);
}

// ---- Statement pieces and readers -------------------------------------------------------------------

namespace {

// A read of many tasks reads each project's row again for every task of it. The rows of one read share
// one copy of each project's texts (and the task's project id shares the project's), so the thousands
// of rows Today keeps hold each project's texts once rather than once per task. Values are unchanged.
class TaskRowsProjectSharing {
public:
    TaskWithProject row(const TasksTable& tasks, const ProjectsTable& projects, const SqlRow& r) {
        TaskWithProject out{tasks.mapJoined(r), projects.mapJoinedOrNull(r)};
        if (!out.project) return out;
        const auto seen = projects_.constFind(out.project->id);
        if (seen == projects_.cend())
            projects_.insert(out.project->id, *out.project);
        else if (*seen == *out.project)
            out.project = *seen;
        if (out.task.projectId == out.project->id) out.task.projectId = out.project->id;
        return out;
    }

private:
    QHash<QString, Project> projects_;
};

} // namespace

Select TasksDao::withProject() const {
    const auto& t = db_.tasks();
    const auto& p = db_.projects();
    return Select(t).leftJoin(p, p.id == t.projectId);
}

std::vector<TaskWithProject> TasksDao::readWithProject(SqlConnection& c, const Select& select) const {
    const auto& t = db_.tasks();
    const auto& p = db_.projects();
    std::vector<TaskWithProject> out;
    TaskRowsProjectSharing sharing;
    c.eachRow(select, [&](const SqlRow& r) { out.push_back(sharing.row(t, p, r)); });
    dropSpareRoom(out);
    return out;
}

std::vector<Task> TasksDao::readTasks(SqlConnection& c, const Select& select) const {
    const auto& t = db_.tasks();
    std::vector<Task> out;
    const bool joined = select.hasJoins();
    c.eachRow(select, [&](const SqlRow& r) { out.push_back(joined ? t.mapJoined(r) : t.map(r)); });
    dropSpareRoom(out);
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

QCoro::Task<std::vector<Task>> TasksDao::getTasks(Select select) const {
    return db_.run([this, select = std::move(select)](SqlConnection& c) { return readTasks(c, select); });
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
    // Not done follows from waiting; said outright, it lets the read walk the open tasks' partial index.
    return withProject()
        .where(notDone(t) && t.status == TaskStatus::waiting)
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
        return c.selectByKey(t, id);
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
    const Expr dueToday = t.dueDate >= today && t.dueDate < tomorrow;
    const Expr scheduledToday = t.scheduledDate >= today && t.scheduledDate < tomorrow;
    const Expr doneToday = t.completedAt >= today && t.completedAt < tomorrow;

    const Select trackedToday =
        Select(te)
            .columns({te.taskId})
            .where(te.taskId.isNotNull() && te.startedAt >= today && te.startedAt < tomorrow);
    // Reads the partial index of running entries rather than every entry.
    const Select timerRunning =
        Select(te).columns({te.taskId}).where(te.taskId.isNotNull() && te.endedAt.isNull());

    // Two halves that cannot overlap, so each reads its own partial index instead of one OR over the
    // whole table: the open tasks, and the few done today.
    std::vector<Expr> openClauses{
        dueToday,
        scheduledToday,
        // Overdue.
        t.dueDate < today,
        // Unplanned, or coming up within the week.
        (t.scheduledDate.isNull() && (t.dueDate.isNull() || t.dueDate >= tomorrow)) ||
            (t.scheduledDate >= tomorrow && t.scheduledDate < weekAfter),
        t.id.isInQuery(trackedToday),
        t.id.isInQuery(timerRunning),
        // Waiting, whatever its dates.
        t.status == TaskStatus::waiting,
    };
    Expr doneClause = doneToday && (dueToday || scheduledToday);
    // Kept visible for a moment after completion.
    if (!extraIds.isEmpty()) {
        openClauses.push_back(t.id.isIn(extraIds));
        doneClause = doneClause || t.id.isIn(extraIds);
    }
    const Select open = withProject().where(notDone(t) && anyOf(openClauses));
    const Select done = withProject().where(t.status == TaskStatus::done && doneClause);
    // Ordered by the result column's name, which both halves share.
    QString sql = open.sql() + QStringLiteral(" UNION ALL ") + done.sql() +
                  QStringLiteral(" ORDER BY \"tasks.sort_order\" ASC");
    SqlArgs args = open.args();
    const SqlArgs doneArgs = done.args();
    args.insert(args.end(), doneArgs.begin(), doneArgs.end());
    return db_.watch([this, sql = std::move(sql), args = std::move(args)](SqlConnection& c) {
        const auto& tasks = db_.tasks();
        const auto& projects = db_.projects();
        std::vector<TaskWithProject> out;
        TaskRowsProjectSharing sharing;
        c.eachRow(sql, args, [&](const SqlRow& r) { out.push_back(sharing.row(tasks, projects, r)); });
        dropSpareRoom(out);
        return out;
    });
}

Select TasksDao::scheduledOnQuery(Select select, const QDateTime& day) const {
    const auto& t = db_.tasks();
    const QDateTime start = dayOf(day);
    return std::move(select)
        .where(t.scheduledDate >= start && t.scheduledDate < plusDays(start, 1))
        .orderBy({t.scheduledDate.asc(), t.sortOrder.asc()});
}

Stream<std::vector<TaskWithProject>> TasksDao::watchTodayWithProject(const QDateTime& day) const {
    return watchWithProject(scheduledOnQuery(withProject(), day));
}

QCoro::Task<std::vector<TaskWithProject>> TasksDao::getTodayWithProject(const QDateTime& day) const {
    return getWithProject(scheduledOnQuery(withProject(), day));
}

Stream<std::vector<TaskWithProject>> TasksDao::watchOpenScheduledOnWithProject(const QDateTime& day) const {
    const auto& t = db_.tasks();
    const QDateTime start = dayOf(day);
    return watchWithProject(
        withProject()
            .where(t.scheduledDate >= start && t.scheduledDate < plusDays(start, 1) && notDone(t))
            .orderBy({t.sortOrder.asc()}));
}

Select TasksDao::inRangeQuery(const QDateTime& from, const QDateTime& to) const {
    const auto& t = db_.tasks();
    return withProject()
        .where(t.scheduledDate >= from && t.scheduledDate < to)
        .orderBy({t.scheduledDate.asc(), t.sortOrder.asc()});
}

Stream<std::vector<TaskWithProject>> TasksDao::watchInRangeWithProject(const QDateTime& from,
                                                                       const QDateTime& to) const {
    return watchWithProject(inRangeQuery(from, to));
}

QCoro::Task<std::vector<TaskWithProject>> TasksDao::getInRangeWithProject(const QDateTime& from,
                                                                          const QDateTime& to) const {
    return getWithProject(inRangeQuery(from, to));
}

Select TasksDao::completedInRangeQuery(const QDateTime& from, const QDateTime& to) const {
    const auto& t = db_.tasks();
    return withProject()
        .where(t.status == TaskStatus::done && t.completedAt >= from && t.completedAt < to)
        .orderBy({t.completedAt.asc()});
}

Stream<std::vector<TaskWithProject>> TasksDao::watchCompletedInRangeWithProject(const QDateTime& from,
                                                                                const QDateTime& to) const {
    return watchWithProject(completedInRangeQuery(from, to));
}

QCoro::Task<std::vector<TaskWithProject>>
TasksDao::getCompletedInRangeWithProject(const QDateTime& from, const QDateTime& to) const {
    return getWithProject(completedInRangeQuery(from, to));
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
    return watchTasks(scheduledOnQuery(Select(db_.tasks()), day));
}

QCoro::Task<std::vector<Task>> TasksDao::getTasksForDate(const QDateTime& day) const {
    return getTasks(scheduledOnQuery(Select(db_.tasks()), day));
}

Select TasksDao::subtasksQuery(const QString& parentTaskId) const {
    const auto& t = db_.tasks();
    return Select(t).where(t.parentTaskId == parentTaskId).orderBy({t.sortOrder.asc()});
}

Stream<std::vector<Task>> TasksDao::watchSubtasks(const QString& parentTaskId) const {
    return watchTasks(subtasksQuery(parentTaskId));
}

QCoro::Task<std::vector<Task>> TasksDao::getSubtasks(const QString& parentTaskId) const {
    return getTasks(subtasksQuery(parentTaskId));
}

Select TasksDao::inboxQuery(bool includeClosed) const {
    const auto& t = db_.tasks();
    return Select(t)
        .where(includeClosed ? t.projectId.isNull() : t.projectId.isNull() && isOpen(t))
        .orderBy({t.sortOrder.asc()});
}

Stream<std::vector<Task>> TasksDao::watchInboxTasks() const {
    return watchTasks(inboxQuery(true));
}

QCoro::Task<std::vector<Task>> TasksDao::getInboxTasks(bool includeClosed) const {
    return getTasks(inboxQuery(includeClosed));
}

Select TasksDao::projectTasksQuery(const QString& projectId, bool includeClosed) const {
    const auto& t = db_.tasks();
    return Select(t)
        .where(includeClosed ? t.projectId == projectId : t.projectId == projectId && isOpen(t))
        .orderBy({t.sortOrder.asc()});
}

Stream<std::vector<Task>> TasksDao::watchTasksForProject(const QString& projectId) const {
    return watchTasks(projectTasksQuery(projectId, true));
}

QCoro::Task<std::vector<Task>> TasksDao::getTasksForProject(const QString& projectId,
                                                            bool includeClosed) const {
    return getTasks(projectTasksQuery(projectId, includeClosed));
}

Stream<std::vector<Task>> TasksDao::watchOpenDueBefore(const QDateTime& before) const {
    const auto& t = db_.tasks();
    return watchTasks(Select(t).where(t.dueDate < before && carriesForward(t)));
}

namespace {
// `text` anywhere in `e`, taken literally: a % or _ the user typed is no wildcard.
Expr containsLiterally(const Expr& e, const QString& text) {
    QString pattern;
    pattern.reserve(text.size() + 2);
    pattern += u'%';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') pattern += u'\\';
        pattern += c;
    }
    pattern += u'%';
    SqlArgs args = e.args();
    args.push_back(pattern);
    return Expr(u'(' + e.sql() + QStringLiteral(" LIKE ? ESCAPE '\\')"), std::move(args));
}
} // namespace

QCoro::Task<std::vector<Task>> TasksDao::searchOpenByTitle(const QString& query) const {
    const auto& t = db_.tasks();
    Select select = Select(t)
                        .where(containsLiterally(lower(t.title), query.toLower()) && isOpen(t))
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
        std::vector<TaskWorkInterval> out;
        TaskRowsProjectSharing sharing;
        c.eachRow(select, [&](const SqlRow& r) {
            out.push_back({sharing.row(tasks, projects, r), r.dateTime(u"time_entries.started_at"),
                           r.dateTimeOrNull(u"time_entries.ended_at")});
        });
        return out;
    });
}

} // namespace orvel
