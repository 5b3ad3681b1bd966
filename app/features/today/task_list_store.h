#pragma once

#include "app/core/database/tables/tasks.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the Today task list writes itself: drops, stopping a wait and deleting. Completing and timing go
// out to the screen. Behind an interface so the drop rules can be checked without a database.

namespace orvel {

class TaskListStore {
public:
    virtual ~TaskListStore() = default;

    virtual QCoro::Task<std::optional<Task>> getTaskById(QString id) = 0;
    virtual QCoro::Task<void> setScheduledDate(QString id, QDateTime day) = 0;
    virtual QCoro::Task<void> moveToBacklog(QString id, QDateTime today) = 0;
    virtual QCoro::Task<void> reorderTasks(QStringList ids) = 0;
    virtual QCoro::Task<void> stopWaiting(QString id) = 0;
    virtual QCoro::Task<void> deleteTask(QString id) = 0;
};

// The store over the app's tasks data-access object.
extern const Provider<std::shared_ptr<TaskListStore>> taskListStoreProvider;

// The sections of the list that take drops. Overdue and waiting tasks are shown but take none.
enum class TaskListSection { today, reviewQueue, backlog };

// A task dropped at `position` (a slot of the section as shown) of a section whose tasks are
// `sectionIds`, in order. Within the section it only reorders; from elsewhere it first moves the task to
// the backlog, or schedules it for `today` (reading the row first). The writes run in order and a failure
// stops the rest and reaches the caller. Gives the row as read before scheduling, for the fit check, or
// none when nothing was scheduled.
QCoro::Task<std::optional<Task>> dropTaskInSection(TaskListStore& store, QStringList sectionIds,
                                                   TaskListSection section, QString taskId, int position,
                                                   QDateTime today);

} // namespace orvel
