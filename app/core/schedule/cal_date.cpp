#include "app/core/schedule/cal_date.h"

#include "app/core/time/local_day.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvel {

namespace {

const QLocale& usLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString phrase(qint64 count, const char* unit) {
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(unit)).arg(count == 1 ? "" : "s");
}

} // namespace

QDateTime CalDate::startOfWeek(const QDateTime& date) {
    const QDate day = localDate(date);
    return localMidnight(day.addDays(-(day.dayOfWeek() % 7)));
}

QDateTime CalDate::addDays(const QDateTime& date, int n) {
    const QDate day = localDate(date);
    const QDate target = day.addDays(n);
    // On days whose midnight does not exist the day starts later than 00:00: keep day starts as such.
    if (date == localMidnight(day)) return localMidnight(target);
    return QDateTime(target, localTimeOfDay(date), Qt::LocalTime);
}

bool CalDate::isWeekend(const QDateTime& date) {
    return localDate(date).dayOfWeek() >= Qt::Saturday;
}

QDateTime CalDate::startOfMonth(const QDateTime& date) {
    const QDate day = localDate(date);
    return localMidnight(QDate(day.year(), day.month(), 1));
}

QDateTime CalDate::addMonths(const QDateTime& date, int n) {
    const QDate day = localDate(date);
    return localMidnight(QDate(day.year(), day.month(), 1).addMonths(n));
}

bool CalDate::isSameDay(const QDateTime& a, const QDateTime& b) {
    return localDate(a) == localDate(b);
}

DateRange DateRange::day(const QDateTime& day) {
    const QDateTime start = localDayOf(day);
    return {start, CalDate::addDays(start, 1)};
}

DateRange DateRange::week(const QDateTime& weekStart) {
    const QDateTime start = localDayOf(weekStart);
    return {start, CalDate::addDays(start, 7)};
}

QString relativeWeekLabel(const QDateTime& week, const QDateTime& reference) {
    const QDate shown = localDate(week);
    const QDate current = localDate(reference);
    const qint64 w = std::lround(double(current.daysTo(shown)) / 7.0);
    if (w == 0) return QStringLiteral("This week");
    if (w == -1) return QStringLiteral("Last week");
    if (w == 1) return QStringLiteral("Next week");
    QString text;
    if (std::abs(w) <= 8) {
        text = phrase(std::abs(w), "week");
    } else {
        const qint64 m = std::abs((shown.year() - current.year()) * 12 + (shown.month() - current.month()));
        text =
            m < 12 ? phrase(std::max<qint64>(m, 2), "month") : phrase(std::lround(double(m) / 12.0), "year");
    }
    return w < 0 ? text + QStringLiteral(" ago") : QStringLiteral("in ") + text;
}

QString formatHour(double hour) {
    int h = int(std::floor(hour));
    int minutes = int(std::lround((hour - h) * 60));
    // A fraction a hair below the next hour rounds up to it rather than reading ":60".
    if (minutes == 60) {
        ++h;
        minutes = 0;
    }
    const QString suffix = h % 24 >= 12 ? QStringLiteral("pm") : QStringLiteral("am");
    const int twelve = h % 12 == 0 ? 12 : h % 12;
    if (minutes == 0) return QStringLiteral("%1 %2").arg(twelve).arg(suffix);
    return QStringLiteral("%1:%2 %3").arg(twelve).arg(minutes, 2, 10, QLatin1Char('0')).arg(suffix);
}

QString formatScheduleDay(const QDateTime& day) {
    return usLocale().toString(localDate(day), QStringLiteral("ddd, MMM d"));
}

QString formatClockTime(const QDateTime& time) {
    return usLocale().toString(localTimeOfDay(time), QStringLiteral("h:mm AP"));
}

} // namespace orvel
