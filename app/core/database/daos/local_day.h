#pragma once

#include <QDateTime>

namespace orvel {

// The calendar day of a date-time as the day columns store it: the start of its local date (local
// midnight, or the first moment of the day where midnight falls in a daylight-saving gap).
inline QDateTime localDayOf(const QDateTime& value) {
    return value.toLocalTime().date().startOfDay(Qt::LocalTime);
}

} // namespace orvel
