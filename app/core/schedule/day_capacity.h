#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/meetings/recurrence_expander.h"
#include "app/core/schedule/cal_event.h"
#include "app/core/tasks/task_commands.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// How full a day is: the business window's minutes left after the part already gone, the meetings
// ahead and other tracked time, against the remaining estimated work of the open tasks that weigh on the
// day. The capacity bar, the drop warnings, weekly planning and the briefing all read this one record.

namespace orvel {

struct DayCapacity {
    Q_GADGET
    QML_VALUE_TYPE(dayCapacity)
    Q_PROPERTY(QDateTime day MEMBER day)
    Q_PROPERTY(int businessMinutes MEMBER businessMinutes)
    Q_PROPERTY(int elapsedMinutes MEMBER elapsedMinutes)
    Q_PROPERTY(int meetingMinutes MEMBER meetingMinutes)
    Q_PROPERTY(int loggedMinutes MEMBER loggedMinutes)
    Q_PROPERTY(int plannedMinutes MEMBER plannedMinutes)
    Q_PROPERTY(int unestimatedTaskCount MEMBER unestimatedTaskCount)
    Q_PROPERTY(int roomMinutes READ roomMinutes)
    Q_PROPERTY(int freeMinutes READ freeMinutes)
    Q_PROPERTY(bool isOverfull READ isOverfull)
public:
    QDateTime day; // local midnight
    int businessMinutes = 0;
    int elapsedMinutes = 0;
    int meetingMinutes = 0;
    int loggedMinutes = 0;
    int plannedMinutes = 0;
    int unestimatedTaskCount = 0;

    // The time left for planned work.
    int roomMinutes() const;
    // Negative when the day is over-planned.
    int freeMinutes() const { return roomMinutes() - plannedMinutes; }
    bool isOverfull() const { return plannedMinutes > roomMinutes(); }
    // Positive when adding `extra` minutes would overfill the day.
    int overrunWith(int extra) const { return plannedMinutes + extra - roomMinutes(); }
    // The day without one task: its remaining minutes, or none for a task without an estimate.
    DayCapacity without(std::optional<int> minutes) const;

    bool operator==(const DayCapacity&) const = default;
};

// One open task as the capacity sees it.
struct CapacityTask {
    std::optional<int> estimateMinutes;
    int workedMinutes = 0;

    bool operator==(const CapacityTask&) const = default;
};

// Whether a block takes time from the day: out of office always; tracked work, all-day events, other
// kinds of events, declines and "not attending" never; a tentative or optional meeting only once the user
// said they will go; any other meeting does.
bool meetingConsumesCapacity(const CalEvent& event);

// The day a task weighs on: its scheduled day from today on; else its due day, today when that is past;
// else none.
std::optional<QDateTime> capacityDayFor(const std::optional<QDateTime>& dueDate,
                                        const std::optional<QDateTime>& scheduledDate,
                                        const QDateTime& today);

// One day's capacity. Intervals are local (start, end) spans; `now` places the cursor within the window.
DayCapacity buildDayCapacity(int businessStartHour, int businessEndHour, const QDateTime& day,
                             const std::vector<TimeWindow>& logged, const std::vector<TimeWindow>& meetings,
                             const QDateTime& now, const std::vector<CapacityTask>& tasks);

// An interval as milliseconds since the epoch. A local date-time gives its instant only through the time
// zone rules, so a range's days compare against intervals converted once rather than once per day.
struct InstantSpan {
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const InstantSpan&) const = default;
};
std::vector<InstantSpan> instantSpans(const std::vector<TimeWindow>& windows);
DayCapacity buildDayCapacityFromInstants(int businessStartHour, int businessEndHour, const QDateTime& day,
                                         const std::vector<InstantSpan>& logged,
                                         const std::vector<InstantSpan>& meetings, const QDateTime& now,
                                         const std::vector<CapacityTask>& tasks);

// "45m", "1h", "1h 30m"; under an hour, zero and negative values included, in minutes.
QString formatCapacityMinutes(int minutes);

// The warning for adding `extra` minutes (none: an unestimated task) to the day, or none when it fits.
std::optional<QString> dropFitWarning(const DayCapacity& capacity, std::optional<int> extra);

// The warning for scheduling `task` on `targetDay`: none for a task that is not open or already weighs
// on that day.
std::optional<QString> taskDropFitWarning(const Task& task, const DayCapacity& capacity,
                                          const QDateTime& targetDay, const QDateTime& today,
                                          int workedMinutes);

// Back to the backlog: clears the task's scheduled date.
QCoro::Task<void> unscheduleTask(TaskCommands& commands, const QString& taskId);

} // namespace orvel
