#pragma once

// Every change of a task that carries a rule goes through here, so the rule holds whichever screen,
// dialog, import or agent asks for it: completing stops the task's timer and lets its series produce the
// next occurrence, deleting stops the timer first, a drop writes its day and its order together. Callers
// keep their own wording and follow-ups; only the rules live here.

#include "app/core/database/app_database.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace orvel {

class TimerController;

// Who asks for a change. An agent never works against the user's own timer: what would stop the user's
// timer for them is refused for an agent instead.
enum class TaskActor { user, agent };

// An agent asked to close a task the user is timing; nothing was written.
class TaskTimedError : public std::runtime_error {
public:
    TaskTimedError() : std::runtime_error("The user's timer is running on this task") {}
};

// A new task and what is written with it, all or nothing.
struct NewTask {
    // The id is made here when the companion has none.
    TasksCompanion task;
    // Each names the task's id; the caller makes the id (genId) when it adds links.
    std::vector<TaskLinksCompanion> links;
    // A recurrence rule: the task becomes the first occurrence of a new series, moved to the first day
    // the rule allows.
    std::optional<QString> rule;
};

// What an edit does to the waiting state.
struct WaitingWrite {
    enum class Change { none, stop, set };
    Change change = Change::none;
    WaitingOnKind kind{};
    QString text;
    std::optional<QDateTime> followUp;
    bool operator==(const WaitingWrite&) const = default;
};

// Every write of one edit, run in this order as one transaction: the fields (this task, or this task and
// its series under `seriesRule`), the end of the series, then the waiting state.
struct TaskEdit {
    TasksCompanion update;
    // Set: the task and its series follow this rule; none: only this task changes.
    std::optional<QString> seriesRule;
    bool stopRepeating = false;
    WaitingWrite waiting;
};

// The writes a batch may make, on the database worker inside one transaction.
class TaskBatch {
public:
    TaskBatch(SqlConnection& connection, const AppDatabase& db) : c_(connection), db_(db) {}
    // Returns the new task's id. A rule is refused here: a series is created through TaskCommands::create.
    QString create(const NewTask& task);
    // False when no such task.
    bool update(const TasksCompanion& change);
    void schedule(const QString& id, const std::optional<QDateTime>& day);
    // Waiting on someone, to follow up on the day (none: no follow-up).
    void setWaiting(const QString& id, WaitingOnKind kind, const QString& waitingOn,
                    const std::optional<QDateTime>& followUp);

private:
    SqlConnection& c_;
    const AppDatabase& db_;
};

class TaskCommands {
public:
    // `timer` answers the running task timer to keep in step with what is written, or null when none
    // has been made (its state is then read from the database when it is).
    TaskCommands(std::shared_ptr<AppDatabase> db, std::function<TimerController*()> timer);

    // Returns the new task's id.
    QCoro::Task<QString> create(NewTask task);
    // False (and nothing written) when the task no longer exists.
    QCoro::Task<bool> update(TaskEdit edit);
    // Marks the task done, in one transaction with closing its running time entry, ending its open agent
    // run and letting its recurring series produce what is due; the timer then stops. For an agent, a
    // task being timed is refused with TaskTimedError and nothing changes.
    QCoro::Task<void> complete(QString id, TaskActor actor = TaskActor::user);
    // An agent's hand-back of a task it held: closes its open run with the runtime and summary, then
    // completes the task (done) or takes it out of waiting, in one transaction. False, changing nothing,
    // when the task has no open run. Completing a task the user is timing is refused with TaskTimedError.
    QCoro::Task<bool> finishAgentRun(QString id, bool done, std::optional<int> runtimeMinutes = std::nullopt,
                                     std::optional<QString> summary = std::nullopt);
    // Back to to do, with no completion time.
    QCoro::Task<void> reopen(QString id);
    // complete or reopen.
    QCoro::Task<void> markDone(QString id, bool done, TaskActor actor = TaskActor::user);
    // Plans the task on the day (its local midnight). With an order, the day and the order are written
    // together.
    QCoro::Task<void> schedule(QString id, QDateTime day, std::optional<QStringList> order = std::nullopt);
    // Takes the scheduled day away; the due day stays.
    QCoro::Task<void> unschedule(QString id);
    // Unschedules the task and drops a due day that has come; with an order, written together.
    QCoro::Task<void> moveToBacklog(QString id, QDateTime today,
                                    std::optional<QStringList> order = std::nullopt);
    // Sort orders 0, 1, 2, ... in list order.
    QCoro::Task<void> reorder(QStringList ids);
    // Deletes the task with what hangs off it; a timer on it stops first. Its subtasks stay, without a
    // parent.
    QCoro::Task<void> deleteTask(QString id);
    // Runs the writes as one transaction on the database worker.
    QCoro::Task<void> batch(std::function<void(TaskBatch&)> writes);

private:
    // Ends a session of the timer on the task after its entries were closed or removed with it.
    static QCoro::Task<void> releaseTimer(TimerController* timer, std::weak_ptr<const void> alive,
                                          QString taskId, QStringList closedEntries);

    std::shared_ptr<AppDatabase> db_;
    std::function<TimerController*()> timer_;
};

// The commands over the app's database, in step with the app's task timer.
extern const Provider<std::shared_ptr<TaskCommands>> taskCommandsProvider;

} // namespace orvel
