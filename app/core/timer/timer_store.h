#pragma once

#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class ProviderContainer;
class TasksDao;
class TimeEntriesDao;

// The writes and reads the task timer makes. The app's store goes to the data-access objects; tests wrap
// it to hold an answer back and so reproduce the races the timer has to survive.
class TimerStore {
public:
    virtual ~TimerStore() = default;

    virtual QCoro::Task<std::optional<TimeEntry>> runningEntry() const = 0;
    virtual QCoro::Task<std::optional<Task>> task(const QString& taskId) const = 0;
    // Opens a running entry and returns its id.
    virtual QCoro::Task<QString> startEntry(const QString& taskId, const std::optional<QString>& projectId,
                                            const QDateTime& startedAt) const = 0;
    // Closes the entry at `endedAt`, or now.
    virtual QCoro::Task<void> stopEntry(const QString& entryId,
                                        const std::optional<QDateTime>& endedAt) const = 0;
    // None while another entry runs or for an unknown id.
    virtual QCoro::Task<std::optional<TimeEntry>> reopenEntry(const QString& entryId) const = 0;
};

// The store over the data-access objects, looked up at each call so that a restored database is used
// from then on.
class DaoTimerStore final : public TimerStore {
public:
    DaoTimerStore(std::function<std::shared_ptr<TimeEntriesDao>()> entries,
                  std::function<std::shared_ptr<TasksDao>()> tasks);
    // Reads the data-access objects from the container's providers.
    static std::shared_ptr<DaoTimerStore> of(ProviderContainer& container);

    QCoro::Task<std::optional<TimeEntry>> runningEntry() const override;
    QCoro::Task<std::optional<Task>> task(const QString& taskId) const override;
    QCoro::Task<QString> startEntry(const QString& taskId, const std::optional<QString>& projectId,
                                    const QDateTime& startedAt) const override;
    QCoro::Task<void> stopEntry(const QString& entryId,
                                const std::optional<QDateTime>& endedAt) const override;
    QCoro::Task<std::optional<TimeEntry>> reopenEntry(const QString& entryId) const override;

private:
    std::function<std::shared_ptr<TimeEntriesDao>()> entries_;
    std::function<std::shared_ptr<TasksDao>()> tasks_;
};

} // namespace orvel
