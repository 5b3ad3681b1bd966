#include "app/core/schedule/day_capacity.h"

#include "app/core/schedule/cal_date.h"
#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

namespace {

QDateTime atHour(const QDateTime& day, int hour) {
    const QDate date = localDate(day);
    if (hour >= 24) return localMidnight(date.addDays(1));
    if (hour <= 0) return localMidnight(date);
    return QDateTime(date, QTime(hour, 0), Qt::LocalTime);
}

int wholeMinutes(const QDateTime& from, const QDateTime& to) {
    return int(from.msecsTo(to) / 60000);
}

// Minutes covered by the intervals within [lo, hi), overlaps counted once.
int unionMinutes(const std::vector<const InstantSpan*>& intervals, qint64 lo, qint64 hi) {
    std::vector<std::pair<qint64, qint64>> clipped;
    for (const InstantSpan* w : intervals) {
        if (w->start >= hi || w->end <= lo) continue;
        clipped.emplace_back(std::max(w->start, lo), std::min(w->end, hi));
    }
    std::sort(clipped.begin(), clipped.end());
    qint64 total = 0;
    std::optional<std::pair<qint64, qint64>> block;
    for (const auto& [s, e] : clipped) {
        if (block && s <= block->second) {
            block->second = std::max(block->second, e);
            continue;
        }
        if (block) total += (block->second - block->first) / 60000;
        block = std::pair(s, e);
    }
    if (block) total += (block->second - block->first) / 60000;
    return int(total);
}

} // namespace

int DayCapacity::roomMinutes() const {
    return std::max(0, businessMinutes - elapsedMinutes - meetingMinutes - loggedMinutes);
}

DayCapacity DayCapacity::without(std::optional<int> minutes) const {
    DayCapacity copy = *this;
    if (minutes)
        copy.plannedMinutes = std::max(0, plannedMinutes - *minutes);
    else
        copy.unestimatedTaskCount = std::max(0, unestimatedTaskCount - 1);
    return copy;
}

bool meetingConsumesCapacity(const CalEvent& event) {
    if (event.eventType == MeetingEventType::outOfOffice) return true;
    if (!event.isMeeting) return false;
    if (event.isAllDay) return false;
    if (event.eventType != MeetingEventType::standard) return false;
    if (event.responseStatus == CalendarResponseStatus::declined) return false;
    const auto intent = event.attendance ? event.attendance->intent : std::nullopt;
    if (intent == AttendanceIntent::notAttended) return false;
    if (event.responseStatus == CalendarResponseStatus::tentative || event.optionalAttendanceDefault)
        return intent.has_value();
    return true;
}

std::optional<QDateTime> capacityDayFor(const std::optional<QDateTime>& dueDate,
                                        const std::optional<QDateTime>& scheduledDate,
                                        const QDateTime& today) {
    const QDate todayDate = localDate(today);
    if (scheduledDate) {
        const QDate scheduled = localDate(*scheduledDate);
        if (scheduled >= todayDate) return localMidnight(scheduled);
    }
    if (dueDate) {
        const QDate due = localDate(*dueDate);
        return localMidnight(due < todayDate ? todayDate : due);
    }
    return std::nullopt;
}

std::vector<InstantSpan> instantSpans(const std::vector<TimeWindow>& windows) {
    std::vector<InstantSpan> spans;
    spans.reserve(windows.size());
    for (const auto& w : windows)
        spans.push_back({w.start.toMSecsSinceEpoch(), w.end.toMSecsSinceEpoch()});
    return spans;
}

DayCapacity buildDayCapacity(int businessStartHour, int businessEndHour, const QDateTime& day,
                             const std::vector<TimeWindow>& logged, const std::vector<TimeWindow>& meetings,
                             const QDateTime& now, const std::vector<CapacityTask>& tasks) {
    return buildDayCapacityFromInstants(businessStartHour, businessEndHour, day, instantSpans(logged),
                                        instantSpans(meetings), now, tasks);
}

DayCapacity buildDayCapacityFromInstants(int businessStartHour, int businessEndHour, const QDateTime& day,
                                         const std::vector<InstantSpan>& logged,
                                         const std::vector<InstantSpan>& meetings, const QDateTime& now,
                                         const std::vector<CapacityTask>& tasks) {
    const QDateTime windowStart = atHour(day, businessStartHour);
    const QDateTime windowEnd = atHour(day, businessEndHour);
    QDateTime cursor = now;
    if (now <= windowStart)
        cursor = windowStart;
    else if (now >= windowEnd)
        cursor = windowEnd;
    const qint64 from = cursor.toMSecsSinceEpoch();
    const qint64 to = windowEnd.toMSecsSinceEpoch();

    // Only the intervals that reach this day's window take part in its sort.
    std::vector<const InstantSpan*> meetingIntervals;
    std::vector<const InstantSpan*> blocked;
    for (const auto& w : meetings) {
        if (w.start >= to || w.end <= from) continue;
        meetingIntervals.push_back(&w);
        blocked.push_back(&w);
    }
    for (const auto& w : logged)
        if (w.start < to && w.end > from) blocked.push_back(&w);

    DayCapacity capacity;
    capacity.day = localDayOf(day);
    capacity.meetingMinutes = unionMinutes(meetingIntervals, from, to);
    capacity.loggedMinutes = unionMinutes(blocked, from, to) - capacity.meetingMinutes;
    for (const auto& task : tasks) {
        if (task.estimateMinutes)
            capacity.plannedMinutes += std::max(0, *task.estimateMinutes - task.workedMinutes);
        else
            ++capacity.unestimatedTaskCount;
    }
    capacity.businessMinutes = std::max(0, wholeMinutes(windowStart, windowEnd));
    capacity.elapsedMinutes = std::max(0, wholeMinutes(windowStart, cursor));
    return capacity;
}

QString formatCapacityMinutes(int minutes) {
    if (minutes < 60) return QStringLiteral("%1m").arg(minutes);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    return rest == 0 ? QStringLiteral("%1h").arg(hours) : QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

std::optional<QString> dropFitWarning(const DayCapacity& capacity, std::optional<int> extra) {
    const QString label = formatScheduleDay(capacity.day);
    if (!extra) {
        if (capacity.freeMinutes() > 0) return std::nullopt;
        return QStringLiteral("This might not fit — %1 is already full.").arg(label);
    }
    const int over = capacity.overrunWith(*extra);
    if (over <= 0) return std::nullopt;
    return QStringLiteral("This might not fit — %1 is over by %2.").arg(label, formatCapacityMinutes(over));
}

std::optional<QString> taskDropFitWarning(const Task& task, const DayCapacity& capacity,
                                          const QDateTime& targetDay, const QDateTime& today,
                                          int workedMinutes) {
    if (task.status != TaskStatus::todo && task.status != TaskStatus::inProgress) return std::nullopt;
    const auto weighsOn = capacityDayFor(task.dueDate, task.scheduledDate, today);
    if (weighsOn && CalDate::isSameDay(*weighsOn, targetDay)) return std::nullopt;
    std::optional<int> extra;
    if (task.estimatedDuration) extra = std::max(0, int(*task.estimatedDuration) - workedMinutes);
    return dropFitWarning(capacity, extra);
}

QCoro::Task<void> unscheduleTask(TaskCommands& commands, const QString& taskId) {
    return commands.unschedule(taskId);
}

} // namespace orvel
