#include "app/features/today/task_list_card.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/router.h"
#include "app/core/schedule/fit_check.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/time/current_time.h"
#include "app/core/timer/timer_controller.h"
#include "app/core/today/completion_linger.h"
#include "app/core/today/today_providers.h"
#include "app/features/today/today_screen_rules.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/tasks/task_drag.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QVariantMap>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcToday, "orvel.today")
} // namespace

namespace {

QStringList idsOf(const std::vector<TodayTask>& rows) {
    QStringList ids;
    for (const TodayTask& row : rows)
        ids << row.id;
    return ids;
}

std::optional<TaskListSection> sectionNamed(const QString& key) {
    if (key == u"today") return TaskListSection::today;
    if (key == u"reviewQueue") return TaskListSection::reviewQueue;
    if (key == u"backlog") return TaskListSection::backlog;
    return std::nullopt;
}

} // namespace

QString TaskListCardModel::deleteQuestion(const QString& title) {
    return u'"' + title + QStringLiteral("\" will be permanently removed.");
}

void TaskListCardModel::setGroups(TaskGroups groups) {
    setGroups(std::make_shared<const TaskGroups>(std::move(groups)));
}

void TaskListCardModel::setGroups(SharedTaskGroups groups) {
    if (!groups) groups = emptyTaskGroups();
    // The rows are built once, even for the empty groups the list starts with.
    const bool same = groups == groups_ || *groups == *groups_;
    if (same && rows_->groups()) return;
    groups_ = std::move(groups);
    rows_->setGroups(groups_);
    emit groupsChanged();
    updateLoaded();
}

void TaskListCardModel::updateLoaded() {
    // Groups given by the screen may still be the empty ones it started with when the rows arrive.
    if (loaded_ || !rowsRead_ || (!rowsEmpty_ && groups_->isEmpty())) return;
    loaded_ = true;
    emit loadedChanged();
}

void TaskListCardModel::setGroupsValue(const QVariant& value) {
    SharedTaskGroups groups = sharedTaskGroupsFromVariant(value);
    if (!groups) return;
    groupsGiven_ = true;
    setGroups(std::move(groups));
}

void TaskListCardModel::bind(ProviderContainer&) {
    // Loaded once today's rows are read and, unless there are none, their groups are shown.
    watch(todayTaskListRowsProvider, [this](const AsyncValue<std::vector<TaskWithProject>>& rows) {
        if (rowsRead_ || !(rows.hasValue() || rows.hasError())) return;
        rowsRead_ = true;
        rowsEmpty_ = !rows.hasValue() || rows.value().empty();
        updateLoaded();
    });
    // Given groups (the wide screen's) are the screen's to follow; filtering today's own a second time
    // for nothing would copy them all on every change.
    if (!groupsGiven_) {
        watch(filteredTodayTaskGroupsProvider, [this](const TaskGroups& groups) {
            if (!groupsGiven_) setGroups(groups);
        });
    }
    watch(completionLingerProvider, [this](const LingerState& linger) {
        QStringList ids(linger.fadingIds.begin(), linger.fadingIds.end());
        ids.sort();
        setFadingIds(ids);
    });
    watch(timerControllerProvider, [this](const std::optional<TimerSession>& session) {
        setRunningTaskId(session ? session->taskId : QString());
        setRunningTime(session ? session->formatted() : QString());
    });
}

void TaskListCardModel::setRunningTaskId(const QString& id) {
    if (id == runningTaskId_) return;
    runningTaskId_ = id;
    emit runningChanged();
}

void TaskListCardModel::setRunningTime(const QString& text) {
    if (text == runningTime_) return;
    runningTime_ = text;
    emit runningChanged();
}

void TaskListCardModel::setFadingIds(const QStringList& ids) {
    if (ids == fadingIds_) return;
    fadingIds_ = ids;
    emit fadingIdsChanged();
}

QStringList TaskListCardModel::sectionIds(const QString& key) const {
    // Overdue and waiting tasks take no drops, so they are in no section's order.
    if (key == u"today") return idsOf(groups_->today);
    if (key == u"reviewQueue") return idsOf(groups_->review);
    if (key == u"backlog") return idsOf(groups_->backlog);
    return {};
}

void TaskListCardModel::drop(const QVariant& payload, const QString& key, int position) {
    const auto task = DraggableTask::fromVariant(payload);
    const auto section = sectionNamed(key);
    if (!task || !section || !isAttached()) return;
    runDetached(runDrop(task->taskId, *section, sectionIds(key), position),
                QStringLiteral("Dropping a task on the Today list"));
}

QCoro::Task<void> TaskListCardModel::runDrop(QString taskId, TaskListSection section, QStringList ids,
                                             int position) {
    QPointer<TaskListCardModel> self(this);
    ProviderContainer& container = this->container();
    const auto store = container.read(taskListStoreProvider);
    const QDateTime today = container.read(currentDayProvider);
    std::optional<Task> scheduled;
    try {
        scheduled = co_await dropTaskInSection(*store, ids, section, taskId, position, today);
    } catch (...) {
        // The list shows the data as it is; a drop that did not take simply leaves the row where it was.
        qCWarning(lcToday).noquote() << "A task drop on the Today list failed:"
                                     << exceptionDetails(std::current_exception());
    }
    if (!self) co_return;
    emit dropSettled();
    if (scheduled && self->isAttached()) {
        runDetached(checkFitAfterScheduling(self->container(), QPointer<QObject>(self->messenger()),
                                            *scheduled, today),
                    QStringLiteral("Checking whether a dropped task fits the day"));
    }
}

namespace {

// The store is held here for as long as its write runs.
QCoro::Task<void> stopWaitingOn(std::shared_ptr<TaskListStore> store, QString taskId) {
    co_await store->stopWaiting(std::move(taskId));
}

QCoro::Task<void> deleteFrom(std::shared_ptr<TaskListStore> store, QString taskId) {
    co_await store->deleteTask(std::move(taskId));
}

QCoro::Task<void> editTask(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<TasksDao> tasks,
                           QString taskId) {
    co_await showEditTaskDialogById(std::move(navigator), std::move(tasks), std::move(taskId));
}

} // namespace

void TaskListCardModel::stopWaiting(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(stopWaitingOn(container().read(taskListStoreProvider), taskId),
                QStringLiteral("Stopping a wait from the Today list"));
}

void TaskListCardModel::deleteTask(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(deleteFrom(container().read(taskListStoreProvider), taskId),
                QStringLiteral("Deleting a task from the Today list"));
}

void TaskListCardModel::open(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(editTask(container().read(rootNavigatorKey), container().read(tasksDaoProvider), taskId),
                QStringLiteral("Opening a task from the Today list"));
}

} // namespace orvel
