#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/tasks_dao_rules.h"
#include "app/core/database/tables/task_note_links.h"
#include "app/core/state/clock.h"

namespace orvel {

using namespace tasks_dao_rules;

// ---- Writes -----------------------------------------------------------------------------------------

qint64 TasksDao::insertTask(SqlConnection& c, const TasksCompanion& task) const {
    return c.insert(db_.tasks(), task);
}

QCoro::Task<qint64> TasksDao::insertTask(const TasksCompanion& task) const {
    return db_.run([this, task](SqlConnection& c) { return insertTask(c, task); });
}

qint64 TasksDao::insertTaskLink(SqlConnection& c, const TaskLinksCompanion& link) const {
    return c.insert(db_.taskLinks(), link);
}

QCoro::Task<qint64> TasksDao::insertTaskLink(const TaskLinksCompanion& link) const {
    return db_.run([this, link](SqlConnection& c) { return insertTaskLink(c, link); });
}

QCoro::Task<void> TasksDao::insertTaskWithLink(const TasksCompanion& task,
                                               const TaskLinksCompanion& link) const {
    return db_.transaction([this, task, link](SqlConnection& c) {
        insertTask(c, task);
        insertTaskLink(c, link);
    });
}

bool TasksDao::updateTask(SqlConnection& c, const TasksCompanion& task) const {
    return c.updateByPrimaryKey(db_.tasks(), task) > 0;
}

QCoro::Task<bool> TasksDao::updateTask(const TasksCompanion& task) const {
    return db_.run([this, task](SqlConnection& c) { return updateTask(c, task); });
}

int TasksDao::deleteTask(SqlConnection& c, const QString& id) const {
    return c.deleteWhere(db_.tasks(), db_.tasks().id == id);
}

QCoro::Task<int> TasksDao::deleteTask(const QString& id) const {
    return db_.run([this, id](SqlConnection& c) { return deleteTask(c, id); });
}

int TasksDao::setScheduledDate(SqlConnection& c, const QString& id,
                               const std::optional<QDateTime>& date) const {
    TasksCompanion update;
    update.scheduledDate = date ? std::optional<QDateTime>(dayOf(*date)) : std::nullopt;
    update.updatedAt = QDateTime::currentDateTime();
    return c.update(db_.tasks(), update, db_.tasks().id == id);
}

QCoro::Task<int> TasksDao::setScheduledDate(const QString& id, const std::optional<QDateTime>& date) const {
    return db_.run([this, id, date](SqlConnection& c) { return setScheduledDate(c, id, date); });
}

void TasksDao::moveToBacklog(SqlConnection& c, const QString& id, const QDateTime& today) const {
    const QDateTime tomorrow = plusDays(dayOf(today), 1);
    const auto& t = db_.tasks();
    const auto task = c.selectByKey(t, id);
    TasksCompanion update;
    update.scheduledDate = std::nullopt;
    update.updatedAt = QDateTime::currentDateTime();
    // A due day still ahead survives; one already come or past would leave the task overdue.
    if (task && task->dueDate && *task->dueDate < tomorrow) update.dueDate = std::nullopt;
    c.update(t, update, t.id == id);
}

QCoro::Task<void> TasksDao::moveToBacklog(const QString& id, const QDateTime& today) const {
    return db_.run([this, id, today](SqlConnection& c) { moveToBacklog(c, id, today); });
}

void TasksDao::reorderTasks(SqlConnection& c, const QStringList& ids) const {
    c.transaction([&](SqlConnection&) {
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

QCoro::Task<void> TasksDao::reorderTasks(const QStringList& ids) const {
    return db_.run([this, ids](SqlConnection& c) { reorderTasks(c, ids); });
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

} // namespace orvel
