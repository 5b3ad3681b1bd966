#include "app/core/tasks/task_commands.h"

#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_error.h"
#include "app/core/state/clock.h"
#include "app/core/timer/timer_controller.h"

namespace orvel {

namespace {

std::optional<QString> idOf(const TasksCompanion& task) {
    return task.id.isPresent() ? task.id.value() : std::nullopt;
}

// Inserts the task and its links; returns its id.
QString insertWithLinks(SqlConnection& c, const AppDatabase& db, const NewTask& task, const QDateTime& now) {
    const TasksDao& tasks = db.tasksDao();
    TasksCompanion row = task.task;
    QString id;
    if (task.rule) {
        id = tasks.insertRecurringTask(c, row, *task.rule, now);
    } else {
        id = idOf(row).value_or(genId());
        row.id = id;
        tasks.insertTask(c, row);
    }
    for (const TaskLinksCompanion& link : task.links)
        tasks.insertTaskLink(c, link);
    return id;
}

// The entries still running on the task.
std::vector<TimeEntry> runningEntriesOf(SqlConnection& c, const AppDatabase& db, const QString& taskId) {
    const auto& e = db.timeEntries();
    return c.select(e).where(e.endedAt.isNull() && e.taskId == taskId).get();
}

// The timer's session on the task, if any; an agent's change waits for the user's own timer.
void refuseWhileTimed(TimerController* timer, const QString& taskId) {
    if (timer && timer->current() && timer->current()->taskId == taskId) throw TaskTimedError();
}

} // namespace

// ---- Batch ----------------------------------------------------------------------------------------------

QString TaskBatch::create(const NewTask& task) {
    if (task.rule) throw std::invalid_argument("A recurring task is created on its own");
    return insertWithLinks(c_, db_, task, clockNow());
}

bool TaskBatch::update(const TasksCompanion& change) {
    return db_.tasksDao().updateTask(c_, change);
}

void TaskBatch::schedule(const QString& id, const std::optional<QDateTime>& day) {
    db_.tasksDao().setScheduledDate(c_, id, day);
}

void TaskBatch::setWaiting(const QString& id, WaitingOnKind kind, const QString& waitingOn,
                           const std::optional<QDateTime>& followUp) {
    db_.tasksDao().setWaiting(c_, id, kind, waitingOn,
                              WaitingOptions{.closeAgentRun = true, .followUp = followUp}, clockNow());
}

// ---- Commands -------------------------------------------------------------------------------------------

TaskCommands::TaskCommands(std::shared_ptr<AppDatabase> db, std::function<TimerController*()> timer)
    : db_(std::move(db)), timer_(std::move(timer)) {}

QCoro::Task<QString> TaskCommands::create(NewTask task) {
    const std::shared_ptr<AppDatabase> db = db_;
    const QDateTime now = clockNow();
    auto write = [db, task, now](SqlConnection& c) { return insertWithLinks(c, *db, task, now); };
    QCoro::Task<QString> writing = db->transaction(std::move(write));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> TaskCommands::update(TaskEdit edit) {
    const std::shared_ptr<AppDatabase> db = db_;
    const QDateTime now = clockNow();
    auto write = [db, edit, now](SqlConnection& c) {
        const TasksDao& tasks = db->tasksDao();
        const QString id = idOf(edit.update).value_or(QString());
        if (edit.seriesRule) {
            try {
                tasks.updateRecurringTask(c, edit.update, *edit.seriesRule, now);
            } catch (const RowCountError&) {
                return false; // the task is gone: nothing was written
            }
        } else if (!tasks.updateTask(c, edit.update)) {
            return false;
        }
        if (edit.stopRepeating) tasks.stopRepeating(c, id);
        switch (edit.waiting.change) {
        case WaitingWrite::Change::none:
            break;
        case WaitingWrite::Change::stop:
            tasks.stopWaiting(c, id, true, now);
            break;
        case WaitingWrite::Change::set:
            tasks.setWaiting(c, id, edit.waiting.kind, edit.waiting.text,
                             WaitingOptions{.closeAgentRun = true, .followUp = edit.waiting.followUp}, now);
            break;
        }
        return true;
    };
    QCoro::Task<bool> writing = db->transaction(std::move(write));
    co_return co_await std::move(writing);
}

QCoro::Task<void> TaskCommands::complete(QString id, TaskActor actor) {
    const std::shared_ptr<AppDatabase> db = db_;
    const std::function<TimerController*()> timer = timer_;
    if (actor == TaskActor::agent) refuseWhileTimed(timer ? timer() : nullptr, id);
    const QDateTime now = clockNow();
    auto write = [db, id, actor, now](SqlConnection& c) {
        // The timer stops with the work it timed: its entry ends at the moment the task was done.
        QStringList closed;
        for (const TimeEntry& entry : runningEntriesOf(c, *db, id)) {
            if (actor == TaskActor::agent) throw TaskTimedError();
            TimeEntriesDao::closeEntry(c, db->timeEntries(), entry.id, now, now);
            closed << entry.id;
        }
        db->tasksDao().setDone(c, id, true, now);
        return closed;
    };
    QCoro::Task<QStringList> writing = db->transaction(std::move(write));
    const QStringList closed = co_await std::move(writing);
    if (TimerController* running = timer ? timer() : nullptr) co_await running->releaseTask(id, closed);
}

QCoro::Task<bool> TaskCommands::finishAgentRun(QString id, bool done, std::optional<int> runtimeMinutes,
                                               std::optional<QString> summary) {
    const std::shared_ptr<AppDatabase> db = db_;
    if (done) refuseWhileTimed(timer_ ? timer_() : nullptr, id);
    const QDateTime now = clockNow();
    auto write = [db, id, done, runtimeMinutes, summary, now](SqlConnection& c) {
        if (done && !runningEntriesOf(c, *db, id).empty()) throw TaskTimedError();
        return db->agentRunsDao().finish(c, id, done, runtimeMinutes, summary, now);
    };
    QCoro::Task<bool> writing = db->transaction(std::move(write));
    co_return co_await std::move(writing);
}

QCoro::Task<void> TaskCommands::reopen(QString id) {
    const std::shared_ptr<AppDatabase> db = db_;
    const QDateTime now = clockNow();
    auto write = [db, id, now](SqlConnection& c) { db->tasksDao().setDone(c, id, false, now); };
    QCoro::Task<void> writing = db->transaction(std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> TaskCommands::markDone(QString id, bool done, TaskActor actor) {
    if (done)
        co_await complete(std::move(id), actor);
    else
        co_await reopen(std::move(id));
}

QCoro::Task<void> TaskCommands::schedule(QString id, QDateTime day, std::optional<QStringList> order) {
    const std::shared_ptr<AppDatabase> db = db_;
    auto write = [db, id, day, order](SqlConnection& c) {
        db->tasksDao().setScheduledDate(c, id, day);
        if (order) db->tasksDao().reorderTasks(c, *order);
    };
    QCoro::Task<void> writing = db->transaction(std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> TaskCommands::unschedule(QString id) {
    const std::shared_ptr<AppDatabase> db = db_;
    auto write = [db, id](SqlConnection& c) { db->tasksDao().setScheduledDate(c, id, std::nullopt); };
    QCoro::Task<void> writing = db->transaction(std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> TaskCommands::moveToBacklog(QString id, QDateTime today, std::optional<QStringList> order) {
    const std::shared_ptr<AppDatabase> db = db_;
    auto write = [db, id, today, order](SqlConnection& c) {
        db->tasksDao().moveToBacklog(c, id, today);
        if (order) db->tasksDao().reorderTasks(c, *order);
    };
    QCoro::Task<void> writing = db->transaction(std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> TaskCommands::reorder(QStringList ids) {
    const std::shared_ptr<AppDatabase> db = db_;
    auto write = [db, ids](SqlConnection& c) { db->tasksDao().reorderTasks(c, ids); };
    QCoro::Task<void> writing = db->transaction(std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> TaskCommands::deleteTask(QString id) {
    const std::shared_ptr<AppDatabase> db = db_;
    const std::function<TimerController*()> timer = timer_;
    auto write = [db, id](SqlConnection& c) {
        // Its entries go with it (the foreign key); the ones still running are the timer's to forget.
        QStringList running;
        for (const TimeEntry& entry : runningEntriesOf(c, *db, id))
            running << entry.id;
        db->tasksDao().deleteTask(c, id);
        return running;
    };
    QCoro::Task<QStringList> writing = db->transaction(std::move(write));
    const QStringList removed = co_await std::move(writing);
    if (TimerController* running = timer ? timer() : nullptr) co_await running->releaseTask(id, removed);
}

QCoro::Task<void> TaskCommands::batch(std::function<void(TaskBatch&)> writes) {
    const std::shared_ptr<AppDatabase> db = db_;
    auto write = [db, writes](SqlConnection& c) {
        TaskBatch batch(c, *db);
        writes(batch);
    };
    QCoro::Task<void> writing = db->transaction(std::move(write));
    co_await std::move(writing);
}

const Provider<std::shared_ptr<TaskCommands>> taskCommandsProvider{
    "taskCommandsProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        // The container may go while a command waits for the database; the timer is asked for only
        // while it lives, and only when something made it (an unmade timer reads the database itself).
        auto alive = std::make_shared<bool>(true);
        ref.onDispose([alive] { *alive = false; });
        return std::make_shared<TaskCommands>(ref.watch(appDatabaseProvider),
                                              [container, alive]() -> TimerController* {
                                                  if (!*alive || !container->exists(timerControllerProvider))
                                                      return nullptr;
                                                  return &container->notifier(timerControllerProvider);
                                              });
    }};

} // namespace orvel
