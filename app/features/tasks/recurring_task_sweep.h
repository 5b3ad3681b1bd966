#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Lets every recurring series produce the occurrence due on `day`. A failure is logged with the day and
// passed on.
QCoro::Task<bool> sweepRecurringTasks(std::shared_ptr<TasksDao> tasks, QDateTime day);

// Generates the due occurrences of recurring tasks at start and again whenever the day rolls over
// (it watches the current day); nothing else runs it. Its value is true once that day's run completed;
// a failed run stays failed until the next day.
extern const FutureProvider<bool> recurringTaskSweepProvider;

} // namespace orvel
