#include "app/core/tasks/task_editor.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/router/root_navigator.h"

namespace orvel {

namespace {

QCoro::Task<std::optional<bool>> showTaskDialog(std::shared_ptr<RootNavigator> navigator,
                                                std::optional<Task> task) {
    const QString intent = task ? intents::taskEdit : intents::taskNew;
    const QVariant result = co_await navigator->open(intent, taskDialogProperties(task));
    if (!result.isValid() || !result.toBool()) co_return std::nullopt;
    co_return true;
}

} // namespace

QVariantMap taskDialogProperties(const std::optional<Task>& task) {
    if (!task) return {};
    return {{QStringLiteral("task"), QVariant::fromValue(*task)}};
}

std::optional<Task> taskFromDialogProperty(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<Task>()) return std::nullopt;
    return value.value<Task>();
}

QCoro::Task<std::optional<bool>> showCreateTaskDialog(std::shared_ptr<RootNavigator> navigator) {
    return showTaskDialog(std::move(navigator), std::nullopt);
}

QCoro::Task<std::optional<bool>> showEditTaskDialog(std::shared_ptr<RootNavigator> navigator, Task task) {
    return showTaskDialog(std::move(navigator), std::move(task));
}

QCoro::Task<std::optional<bool>> showEditTaskDialogById(std::shared_ptr<RootNavigator> navigator,
                                                        std::shared_ptr<TasksDao> tasks, QString taskId) {
    std::optional<Task> task = co_await tasks->getTaskById(taskId);
    if (!task) co_return std::nullopt;
    co_return co_await showTaskDialog(std::move(navigator), std::move(task));
}

} // namespace orvel
