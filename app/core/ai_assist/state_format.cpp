#include "app/core/ai_assist/state_format.h"

#include "app/core/time/local_day.h"

namespace orvel {

namespace {

QString weekdayName(const QDate& date) {
    static const char* const names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    const int day = date.dayOfWeek();
    return day >= 1 && day <= 7 ? QLatin1String(names[day - 1]) : QString();
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString dateText(const QDate& date) {
    return QString::number(date.year()) + u'-' + twoDigits(date.month()) + u'-' + twoDigits(date.day());
}

} // namespace

QString formatLocalTime(const QDateTime& time) {
    const QDate date = localDate(time);
    const QTime clock = localTimeOfDay(time);
    return dateText(date) + u' ' + twoDigits(clock.hour()) + u':' + twoDigits(clock.minute()) + u' ' +
           weekdayName(date);
}

QString formatLocalDate(const QDate& date) {
    return dateText(date) + u' ' + weekdayName(date);
}

QString timeOfDayLabel(const QDateTime& time) {
    const int hour = localTimeOfDay(time).hour();
    if (hour < 6) return QStringLiteral("night");
    if (hour < 12) return QStringLiteral("morning");
    if (hour < 17) return QStringLiteral("afternoon");
    if (hour < 22) return QStringLiteral("evening");
    return QStringLiteral("night");
}

} // namespace orvel
