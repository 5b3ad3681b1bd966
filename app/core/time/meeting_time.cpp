#include "app/core/time/meeting_time.h"

#include "app/core/time/local_day.h"

namespace orvel {

std::pair<QDateTime, QDateTime> MeetingTime::localDayAsStoredUtcRange(const QDateTime& day) {
    const QDateTime start = localMidnight(localDate(day)).toUTC();
    // A fixed span, not the next midnight: day queries have always covered exactly 24 hours.
    return {start, start.addSecs(24 * 60 * 60)};
}

QDateTime MeetingTime::storeTimedInstant(const QDateTime& instant) {
    return instant.toUTC();
}

QDateTime MeetingTime::displayTimedInstant(const QDateTime& instant) {
    return instant.toLocalTime();
}

QDateTime MeetingTime::allDayStart(QDate day) {
    const QDateTime guess = day.startOfDay(Qt::LocalTime).toUTC();
    const auto dateAt = [](qint64 seconds) {
        return localDate(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    };
    // An instant has one local reading, so the day's first second is searched among instants: no clock
    // goes back by more than a few hours.
    qint64 before = guess.toSecsSinceEpoch() - 3 * 60 * 60;
    qint64 inDay = guess.toSecsSinceEpoch();
    if (dateAt(inDay) != day || dateAt(before) >= day) return guess;
    while (inDay - before > 1) {
        const qint64 middle = before + (inDay - before) / 2;
        (dateAt(middle) >= day ? inDay : before) = middle;
    }
    return QDateTime::fromSecsSinceEpoch(inDay, Qt::UTC);
}

} // namespace orvel
