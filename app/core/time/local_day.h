#pragma once

#include <QDate>
#include <QDateTime>

// Calendar days as the app stores and compares them: the first instant of the local date. That is local
// midnight, except where the clocks jump over midnight (America/Havana, Asia/Beirut, Atlantic/Azores...),
// where it is the first moment after the jump. QDateTime(date, QTime(0, 0)) is not valid on those days,
// so every day value is made here.
//
// Stored date-times are UTC: their own date() and time() name the day and hour in Greenwich, not where the
// user is. The local calendar date and clock time of any instant come from localDate and localTimeOfDay;
// lint.LocalDaysComeFromTheHelper refuses date() and time() on a date-time anywhere else in app/.

namespace orvel {

// The start of the local date.
inline QDateTime localMidnight(const QDate& date) {
    return date.startOfDay(Qt::LocalTime);
}

// The local calendar date of an instant, whatever zone the value is held in.
inline QDate localDate(const QDateTime& instant) {
    return instant.toLocalTime().date();
}

// The local clock time of an instant.
inline QTime localTimeOfDay(const QDateTime& instant) {
    return instant.toLocalTime().time();
}

// The start of the instant's minute, the same in every zone in use.
inline QDateTime startOfMinute(const QDateTime& instant) {
    const qint64 intoMinute = ((instant.toMSecsSinceEpoch() % 60000) + 60000) % 60000;
    return instant.addMSecs(-intoMinute);
}

// The local calendar day of an instant: the start of its local date. A UTC value names the local day it
// falls in.
inline QDateTime localDayOf(const QDateTime& instant) {
    return localMidnight(localDate(instant));
}

} // namespace orvel
