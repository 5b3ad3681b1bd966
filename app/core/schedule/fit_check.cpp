#include "app/core/schedule/fit_check.h"

#include "app/core/database/database_provider.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"

#include <QMetaObject>
#include <functional>

namespace orvel {

namespace {

using CapacityFor = std::function<QCoro::Task<DayCapacity>(std::optional<int> remainingMinutes)>;

QCoro::Task<void> warnIfItMightNotFit(ProviderContainer& container, QPointer<QObject> messenger, Task task,
                                      QDateTime day, CapacityFor capacityFor) {
    const QDateTime today = container.read(currentDayProvider);
    const auto timeEntries = container.read(timeEntriesDaoProvider);
    const QStringList ids{task.id};
    const TaskWorkSummaries summaries = co_await timeEntries->workSummaryForTasks(ids);
    const int worked = int(summaries.value(task.id).trackedSeconds / 60);
    std::optional<int> remaining;
    if (task.estimatedDuration) remaining = std::max(0, int(*task.estimatedDuration) - worked);
    const DayCapacity capacity = co_await capacityFor(remaining);
    const auto text = taskDropFitWarning(task, capacity, day, today, worked);
    if (!text || !messenger) co_return;
    QMetaObject::invokeMethod(messenger.data(), "showSelfDismissing", Q_ARG(QString, *text),
                              Q_ARG(QString, QString()), Q_ARG(int, fitWarningMs));
}

} // namespace

QCoro::Task<void> dropTaskOnDay(ProviderContainer& container, QPointer<QObject> messenger, QString taskId,
                                QDateTime day, std::optional<DayCapacity> plannableCapacity) {
    const auto tasks = container.read(tasksDaoProvider);
    const auto commands = container.read(taskCommandsProvider);
    const std::optional<Task> before = co_await tasks->getTaskById(taskId);
    co_await commands->schedule(taskId, localDayOf(day));
    if (!before || !plannableCapacity) co_return;
    // Measured before the drop, so the task is not yet counted on that day.
    const DayCapacity measured = *plannableCapacity;
    CapacityFor measuredCapacity = [measured](std::optional<int>) -> QCoro::Task<DayCapacity> {
        co_return measured;
    };
    co_await warnIfItMightNotFit(container, std::move(messenger), *before, day, std::move(measuredCapacity));
}

QCoro::Task<void> checkFitAfterScheduling(ProviderContainer& container, QPointer<QObject> messenger,
                                          Task taskRow, QDateTime day) {
    // The loaded capacity already counts the task on its new day: leave its own share out.
    CapacityFor capacityWithoutTask = [&container,
                                       day](std::optional<int> remaining) -> QCoro::Task<DayCapacity> {
        const DayCapacity loaded = co_await loadDayCapacity(container, day);
        co_return loaded.without(remaining);
    };
    co_await warnIfItMightNotFit(container, std::move(messenger), std::move(taskRow), day,
                                 std::move(capacityWithoutTask));
}

QCoro::Task<DayCapacity> loadDayCapacity(ProviderContainer& container, QDateTime day) {
    const DateRange range = DateRange::day(day);
    // Keeps the capacity, and so every input below, alive while they load; closed on every way out.
    const Subscription keepAlive =
        container.listen(dayCapacitiesProvider(range), [](const QMap<QDateTime, DayCapacity>&) {});
    co_await container.future(rangeTaskRowsProvider(range));
    co_await container.future(openTasksDueBeforeProvider(range.end));
    co_await container.future(rangeMeetingRowsProvider(range));
    co_await container.future(recurringMastersProvider);
    co_await container.future(recurringExceptionsProvider);
    co_await container.future(rangeTaskWorkSummariesProvider(range));
    co_return container.read(dayCapacitiesProvider(range)).value(range.start);
}

} // namespace orvel
