#include "app/features/tasks/recurring_task_sweep.h"

#include "app/core/async/exception_message.h"
#include "app/core/database/database_provider.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/features/tasks/tasks_log.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

QCoro::Task<bool> sweepRecurringTasks(std::shared_ptr<TasksDao> tasks, QDateTime day) {
    try {
        co_await tasks->generateDueOccurrences(day);
    } catch (...) {
        // Nothing retries before the next day, so the log is the one trace of a missed day.
        qCWarning(lcTasks).noquote() << QStringLiteral("The recurring tasks of %1 were not generated: %2")
                                            .arg(localDate(day).toString(Qt::ISODate),
                                                 exceptionDetails(std::current_exception()));
        throw;
    }
    co_return true;
}

const FutureProvider<bool> recurringTaskSweepProvider{
    "recurringTaskSweepProvider",
    [](Ref& ref) { return sweepRecurringTasks(ref.watch(tasksDaoProvider), ref.watch(currentDayProvider)); }};

} // namespace orvel
