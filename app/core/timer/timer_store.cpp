#include "app/core/timer/timer_store.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"

namespace orvel {

DaoTimerStore::DaoTimerStore(std::function<std::shared_ptr<TimeEntriesDao>()> entries,
                             std::function<std::shared_ptr<TasksDao>()> tasks)
    : entries_(std::move(entries)), tasks_(std::move(tasks)) {}

std::shared_ptr<DaoTimerStore> DaoTimerStore::of(ProviderContainer& container) {
    return std::make_shared<DaoTimerStore>([&container] { return container.read(timeEntriesDaoProvider); },
                                           [&container] { return container.read(tasksDaoProvider); });
}

QCoro::Task<std::optional<TimeEntry>> DaoTimerStore::runningEntry() const {
    const auto entries = entries_();
    co_return co_await entries->getRunningEntry();
}

QCoro::Task<std::optional<Task>> DaoTimerStore::task(const QString& taskId) const {
    const auto tasks = tasks_();
    co_return co_await tasks->getTaskById(taskId);
}

QCoro::Task<QString> DaoTimerStore::startEntry(const QString& taskId, const std::optional<QString>& projectId,
                                               const QDateTime& startedAt) const {
    const auto entries = entries_();
    co_return co_await entries->startTimer(taskId, projectId, startedAt);
}

QCoro::Task<void> DaoTimerStore::stopEntry(const QString& entryId,
                                           const std::optional<QDateTime>& endedAt) const {
    const auto entries = entries_();
    co_await entries->stopTimer(entryId, endedAt);
}

QCoro::Task<std::optional<TimeEntry>> DaoTimerStore::reopenEntry(const QString& entryId) const {
    const auto entries = entries_();
    co_return co_await entries->reopenEntry(entryId);
}

} // namespace orvel
