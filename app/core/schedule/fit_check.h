#pragma once

#include "app/core/database/tables/tasks.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// Scheduling a task on a day, and the warning that follows when the day may not hold it. The warning
// never blocks or undoes the change: the task is already scheduled when the check runs. It goes to the
// snack-bar messenger of the window the gesture came from (any object with the SnackBarMessenger's
// showSelfDismissing(text, actionLabel, durationMs)); with none, or once that window is gone, nothing is
// shown.

namespace orvel {

// How long the fit warning stays.
inline constexpr int fitWarningMs = 4000;

// A task dropped on a day: writes the new scheduled date (nothing else of the task changes), then warns
// against the day's plannable capacity as measured before the drop. No capacity (a past day, or none
// known) or a task deleted meanwhile: no warning.
QCoro::Task<void> dropTaskOnDay(ProviderContainer& container, QPointer<QObject> messenger, QString taskId,
                                QDateTime day, std::optional<DayCapacity> plannableCapacity);

// For callers that already moved the task to `day` some other way: `taskRow` is the task as it was
// before. Loads the day's capacity, which already counts the task there, and leaves out the task's own
// remaining minutes before checking. A failure while loading reaches the caller.
QCoro::Task<void> checkFitAfterScheduling(ProviderContainer& container, QPointer<QObject> messenger,
                                          Task taskRow, QDateTime day);

// The day's capacity, read once all of its inputs have loaded. Keeps the day's capacity provider alive
// for the duration; a failing input ends the wait with its error.
QCoro::Task<DayCapacity> loadDayCapacity(ProviderContainer& container, QDateTime day);

} // namespace orvel
