#include "app/core/time/meeting_time.h"

#include "app/core/time/local_day.h"

namespace orvel {

std::pair<QDateTime, QDateTime> MeetingTime::localDayAsStoredUtcRange(const QDateTime& day) {
    const QDateTime start = localMidnight(day.date()).toUTC();
    // A fixed span, not the next midnight: day queries have always covered exactly 24 hours.
    return {start, start.addSecs(24 * 60 * 60)};
}

QDateTime MeetingTime::storeTimedInstant(const QDateTime& instant) {
    return instant.toUTC();
}

QDateTime MeetingTime::displayTimedInstant(const QDateTime& instant) {
    return instant.toLocalTime();
}

} // namespace orvel
