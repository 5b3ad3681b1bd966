#include "app/features/today/task_list_store.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/tasks/task_commands.h"
#include "app/shared/widgets/tasks/task_drag.h"

namespace orvel {

namespace {

class DatabaseTaskListStore final : public TaskListStore {
public:
    DatabaseTaskListStore(std::shared_ptr<TasksDao> tasks, std::shared_ptr<TaskCommands> commands)
        : tasks_(std::move(tasks)), commands_(std::move(commands)) {}

    // Each awaits here, so the id outlives the data-access object's coroutine that refers to it.
    QCoro::Task<std::optional<Task>> getTaskById(QString id) override {
        co_return co_await tasks_->getTaskById(id);
    }
    QCoro::Task<void> setScheduledDate(QString id, QDateTime day) override {
        co_await commands_->schedule(id, day);
    }
    QCoro::Task<void> moveToBacklog(QString id, QDateTime today) override {
        co_await commands_->moveToBacklog(id, today);
    }
    QCoro::Task<void> reorderTasks(QStringList ids) override { co_await commands_->reorder(ids); }
    QCoro::Task<void> stopWaiting(QString id) override { co_await tasks_->stopWaiting(id); }
    QCoro::Task<void> deleteTask(QString id) override { co_await commands_->deleteTask(id); }

private:
    std::shared_ptr<TasksDao> tasks_;
    std::shared_ptr<TaskCommands> commands_;
};

} // namespace

const Provider<std::shared_ptr<TaskListStore>> taskListStoreProvider{
    "taskListStoreProvider", [](Ref& ref) -> std::shared_ptr<TaskListStore> {
        return std::make_shared<DatabaseTaskListStore>(ref.watch(tasksDaoProvider),
                                                       ref.watch(taskCommandsProvider));
    }};

QCoro::Task<std::optional<Task>> dropTaskInSection(TaskListStore& store, QStringList sectionIds,
                                                   TaskListSection section, QString taskId, int position,
                                                   QDateTime today) {
    const bool sameSection = sectionIds.contains(taskId);
    const QStringList newOrder = reorderedTaskIds(sectionIds, taskId, position);
    std::optional<Task> before;
    if (!sameSection) {
        if (section == TaskListSection::backlog) {
            co_await store.moveToBacklog(taskId, today);
        } else {
            before = co_await store.getTaskById(taskId);
            co_await store.setScheduledDate(taskId, today);
        }
    }
    co_await store.reorderTasks(newOrder);
    co_return before;
}

} // namespace orvel
