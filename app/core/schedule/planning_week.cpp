#include "app/core/schedule/planning_week.h"

#include "app/core/schedule/cal_date.h"
#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

QDateTime addWeeks(const QDateTime& date, int n) {
    return CalDate::addDays(date, 7 * n);
}

QDateTime planningWeekFor(const QDateTime& date) {
    const QDateTime week = CalDate::startOfWeek(date);
    const int weekday = localDate(date).dayOfWeek();
    return weekday == Qt::Friday || weekday == Qt::Saturday ? addWeeks(week, 1) : week;
}

QDateTime carryOverFrom(const QDateTime& week, const QDateTime& today) {
    QDate day = std::max(localDate(week), localDate(today));
    while (day.dayOfWeek() >= Qt::Saturday)
        day = day.addDays(1);
    return localMidnight(day);
}

} // namespace orvel
