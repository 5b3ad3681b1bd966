#include "app/core/time/meeting_time.h"

#include "app/core/time/local_day.h"

#include <algorithm>
#include <cmath>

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

qint64 contributionSecondsInWindow(const QDateTime& start, const QDateTime& end, qint64 contributionSeconds,
                                   const QDateTime& windowStart, const QDateTime& windowEnd) {
    if (contributionSeconds <= 0) return 0;
    // Integer division truncates toward zero: whole seconds, truncated.
    const qint64 span = start.msecsTo(end) / 1000;
    if (span <= 0) return windowStart <= start && start < windowEnd ? contributionSeconds : 0;
    const qint64 overlap = std::max(start, windowStart).msecsTo(std::min(end, windowEnd)) / 1000;
    if (overlap <= 0) return 0;
    if (overlap >= span) return contributionSeconds;
    qint64 product = 0;
    // A recorded contribution can be any number: past 64 bits the share is worked out in double only.
    const double share = __builtin_mul_overflow(contributionSeconds, overlap, &product)
                             ? double(contributionSeconds) * double(overlap) / double(span)
                             : double(product) / double(span);
    return qint64(std::llround(share));
}

} // namespace orvel
