#include "app/core/schedule/day_load.h"

#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

namespace {

// The local instant of the day's date at a whole hour. Midnight is the date's first instant, which is
// later than 00:00 where the clocks jump over midnight; 24 is the next date's start.
QDateTime localHourOn(const QDateTime& day, int hour) {
    const QDate date = localDate(day);
    if (hour <= 0) return localMidnight(date);
    if (hour >= 24) return localMidnight(date.addDays(1));
    return QDateTime(date, QTime(hour, 0), Qt::LocalTime);
}

int minutesBetween(const QDateTime& from, const QDateTime& to) {
    return from < to ? int(from.secsTo(to) / 60) : 0;
}

int overlapMinutes(const TimeWindow& meeting, const QDateTime& from, const QDateTime& to) {
    return minutesBetween(std::max(meeting.start, from), std::min(meeting.end, to));
}

} // namespace

int DayLoad::workingMinutesLeft() const {
    const QDateTime from = std::max(now, localHourOn(day, businessStartHour));
    return minutesBetween(from, localHourOn(day, businessEndHour));
}

int DayLoad::remainingCapacityMinutes() const {
    return std::max(0, workingMinutesLeft() - meetingMinutesAhead - committedMinutes);
}

DayLoad buildDayLoad(int businessStartHour, int businessEndHour, const QDateTime& day,
                     const std::vector<TimeWindow>& meetings, const QDateTime& now,
                     const std::vector<std::optional<int>>& taskEstimates) {
    DayLoad load{day, now, businessStartHour, businessEndHour};
    // A fixed 24 hours: a meeting running past midnight counts in the day it starts.
    const QDateTime dayEnd = day.addSecs(24 * 3600);
    const QDateTime businessEnd = localHourOn(day, businessEndHour);
    for (const TimeWindow& meeting : meetings) {
        load.meetingMinutes += overlapMinutes(meeting, day, dayEnd);
        load.meetingMinutesAhead += overlapMinutes(meeting, now, businessEnd);
    }
    load.scheduledTaskCount = int(taskEstimates.size());
    for (const std::optional<int>& estimate : taskEstimates)
        load.committedMinutes += estimate.value_or(unestimatedTaskMinutes);
    return load;
}

} // namespace orvel
