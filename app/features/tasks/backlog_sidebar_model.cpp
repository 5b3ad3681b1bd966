#include "app/features/tasks/backlog_sidebar_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/database_provider.h"
#include "app/core/projects/task_follow_up.h"
#include "app/core/router/router.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/tasks/tasks_log.h"
#include "app/shared/widgets/layout/user_action_context.h"
#include "app/shared/widgets/tasks/task_drag.h"

#include <QDebug>
#include <QLocale>
#include <QLoggingCategory>
#include <QVariantMap>

namespace orvel {

namespace {

QColor projectColor(const TaskWithProject& row) {
    return hexColor(row.project && row.project->color ? *row.project->color : QString());
}

QVariantMap rowMap(const BacklogRow& row) {
    return {
        {QStringLiteral("id"), row.id},
        {QStringLiteral("title"), row.title},
        {QStringLiteral("projectName"), row.projectName},
        {QStringLiteral("color"), row.color},
        {QStringLiteral("done"), row.done},
        {QStringLiteral("dueLabel"), row.dueLabel},
        {QStringLiteral("estimate"), row.estimateLabel},
        {QStringLiteral("repeats"), row.repeats},
    };
}

void say(const QPointer<SnackBarMessenger>& messenger, const QString& text) {
    if (messenger) messenger->showSelfDismissing(text, {}, backlogMessageMs);
}

} // namespace

BacklogRow backlogRowFrom(const TaskWithProject& row) {
    BacklogRow out;
    out.id = row.task.id;
    out.title = row.task.title;
    out.projectId = row.task.projectId;
    out.projectName = row.project ? row.project->name : QStringLiteral("Inbox");
    out.color = projectColor(row);
    out.done = row.task.status == TaskStatus::done;
    if (row.task.dueDate)
        out.dueLabel =
            QStringLiteral("Due ") + QLocale(QLocale::English, QLocale::UnitedStates)
                                         .toString(localDate(*row.task.dueDate), QStringLiteral("MMM d"));
    if (row.task.estimatedDuration)
        out.estimateLabel = formatCapacityMinutes(int(*row.task.estimatedDuration));
    out.repeats = row.task.seriesId.has_value();
    return out;
}

// ---- Sidebar ------------------------------------------------------------------------------------------

void BacklogSidebarModel::bind(ProviderContainer&) {
    watch(backlogTaskRowsProvider, [this](const AsyncValue<std::vector<TaskWithProject>>& rows) {
        auto next = rows.valueOr({});
        if (next == backlog_) return;
        backlog_ = std::move(next);
        QVariantList maps;
        for (const TaskWithProject& row : backlog_)
            maps << rowMap(backlogRowFrom(row));
        rowMaps_ = std::move(maps);
        emit rowsChanged();
    });
    watch(timerControllerProvider, [this](const std::optional<TimerSession>& session) {
        const QString id = session ? session->taskId : QString();
        if (id == runningTaskId_) return;
        runningTaskId_ = id;
        emit runningChanged();
    });
}

QString BacklogSidebarModel::deleteQuestion(const QString& title) {
    return u'"' + title + QStringLiteral("\" will be permanently removed.");
}

const TaskWithProject* BacklogSidebarModel::rowOf(const QString& taskId) const {
    for (const TaskWithProject& row : backlog_)
        if (row.task.id == taskId) return &row;
    return nullptr;
}

void BacklogSidebarModel::fail(const QString& sentence) {
    say(messenger_, sentence);
}

void BacklogSidebarModel::dropOnSidebar(const QVariant& payload) {
    const auto task = DraggableTask::fromVariant(payload);
    if (!task || !isAttached()) return;
    runDetached(runUnschedule(task->taskId), QStringLiteral("Moving a task to the backlog"));
}

QCoro::Task<void> BacklogSidebarModel::runUnschedule(QString taskId) {
    QPointer<BacklogSidebarModel> self(this);
    QPointer<SnackBarMessenger> messenger = messenger_;
    const auto commands = container().read(taskCommandsProvider);
    if (const Failure failure = co_await attempt(unscheduleTask(*commands, taskId)))
        say(messenger, exceptionMessage(failure.error));
    if (self) emit self->settled();
}

void BacklogSidebarModel::dropAt(const QVariant& payload, int slot) {
    const auto task = DraggableTask::fromVariant(payload);
    if (!task || !isAttached()) return;
    QStringList ids;
    for (const TaskWithProject& row : backlog_)
        ids << row.task.id;
    runDetached(runDrop(task->taskId, ids, slot), QStringLiteral("Dropping a task in the backlog"));
}

QCoro::Task<void> BacklogSidebarModel::runDrop(QString taskId, QStringList ids, int slot) {
    QPointer<BacklogSidebarModel> self(this);
    QPointer<SnackBarMessenger> messenger = messenger_;
    const auto commands = container().read(taskCommandsProvider);
    const bool wasInBacklog = ids.contains(taskId);
    const QStringList order = reorderedTaskIds(ids, taskId, slot);
    bool unscheduled = false;
    std::exception_ptr failure;
    try {
        if (!wasInBacklog) {
            co_await unscheduleTask(*commands, taskId);
            unscheduled = true;
        }
        co_await commands->reorder(order);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(lcTasks).noquote() << "A backlog drop failed:" << exceptionDetails(failure);
        // The first write stands: the task is in the backlog, just not where it was dropped.
        say(messenger,
            unscheduled
                ? failureMessage(QStringLiteral("Moved to the backlog, but its place could not be saved"),
                                 failure)
                : exceptionMessage(failure));
    }
    if (self) emit self->settled();
}

namespace {

QCoro::Task<void> editTask(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<TasksDao> tasks,
                           QString taskId, QPointer<SnackBarMessenger> messenger) {
    if (const Failure failure = co_await attempt(
            showEditTaskDialogById(std::move(navigator), std::move(tasks), std::move(taskId))))
        say(messenger, exceptionMessage(failure.error));
}

QCoro::Task<void> deleteOne(std::shared_ptr<TaskCommands> commands, QString taskId,
                            QPointer<SnackBarMessenger> messenger) {
    if (const Failure failure = co_await attempt(commands->deleteTask(taskId)))
        say(messenger, exceptionMessage(failure.error));
}

QCoro::Task<void> complete(UserActionContext context, bool done, std::optional<QString> projectId,
                           QString taskId, QString title, QPointer<SnackBarMessenger> messenger) {
    if (const Failure failure = co_await attempt(completeTaskWithFollowUp(
            std::move(context), done, std::move(projectId), std::move(taskId), std::move(title))))
        say(messenger, exceptionMessage(failure.error));
}

QCoro::Task<void> startTiming(ProviderContainer* container, QString taskId,
                              QPointer<SnackBarMessenger> messenger) {
    if (const Failure failure =
            co_await attempt(container->notifier(timerControllerProvider).start(std::move(taskId))))
        say(messenger, exceptionMessage(failure.error));
}

QCoro::Task<void> stopTiming(ProviderContainer* container, QPointer<SnackBarMessenger> messenger) {
    if (const Failure failure = co_await attempt(container->notifier(timerControllerProvider).stop()))
        say(messenger, exceptionMessage(failure.error));
}

} // namespace

void BacklogSidebarModel::open(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(
        editTask(container().read(rootNavigatorKey), container().read(tasksDaoProvider), taskId, messenger_),
        QStringLiteral("Opening a backlog task"));
}

void BacklogSidebarModel::toggleDone(const QString& taskId) {
    const TaskWithProject* row = rowOf(taskId);
    if (!row || !isAttached()) return;
    UserActionContext context = userActionContext(container(), messenger_, this);
    runDetached(complete(std::move(context), row->task.status != TaskStatus::done, row->task.projectId,
                         taskId, row->task.title, messenger_),
                QStringLiteral("Completing a backlog task"));
}

void BacklogSidebarModel::startTimer(const QString& taskId) {
    const TaskWithProject* row = rowOf(taskId);
    if (!row || row->task.status == TaskStatus::done || !isAttached()) return;
    runDetached(startTiming(&container(), taskId, messenger_), QStringLiteral("Timing a backlog task"));
}

void BacklogSidebarModel::stopTimer() {
    if (!isAttached()) return;
    runDetached(stopTiming(&container(), messenger_), QStringLiteral("Stopping the timer from the backlog"));
}

void BacklogSidebarModel::deleteTask(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(deleteOne(container().read(taskCommandsProvider), taskId, messenger_),
                QStringLiteral("Deleting a backlog task"));
}

} // namespace orvel
