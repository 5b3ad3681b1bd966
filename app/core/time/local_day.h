#pragma once

#include <QDate>
#include <QDateTime>

// Calendar days as the app stores and compares them: the first instant of the local date. That is local
// midnight, except where the clocks jump over midnight (America/Havana, Asia/Beirut, Atlantic/Azores...),
// where it is the first moment after the jump. QDateTime(date, QTime(0, 0)) is not valid on those days,
// so every day value is made here.

namespace orvel {

// The start of the local date.
inline QDateTime localMidnight(const QDate& date) {
    return date.startOfDay(Qt::LocalTime);
}

// The local calendar day of an instant: the start of its local date. A UTC value names the local day it
// falls in.
inline QDateTime localDayOf(const QDateTime& instant) {
    return localMidnight(instant.toLocalTime().date());
}

} // namespace orvel
