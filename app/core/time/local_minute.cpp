#include "app/core/time/local_minute.h"

#include "app/core/time/local_day.h"

#include <QByteArray>
#include <cstdlib>
#include <limits>
#include <optional>

namespace orvel {

namespace {

struct KeptLocalMinute {
    qint64 minute = std::numeric_limits<qint64>::min();
    // TZ as it was read, unset apart from empty.
    std::optional<QByteArray> zone;
    LocalMinute value;
};

thread_local KeptLocalMinute keptLocalMinute;

constexpr qint64 msecsPerMinute = 60'000;

qint64 utcMinuteOf(qint64 msecsSinceEpoch) {
    const qint64 minute = msecsSinceEpoch / msecsPerMinute;
    return msecsSinceEpoch % msecsPerMinute < 0 ? minute - 1 : minute;
}

} // namespace

LocalMinute localMinuteAt(qint64 msecsSinceEpoch) {
    KeptLocalMinute& kept = keptLocalMinute;
    const qint64 minute = utcMinuteOf(msecsSinceEpoch);
    // Read as glibc reads it on each conversion; a test that pins a zone changes it within a minute.
    const char* zone = std::getenv("TZ");
    const bool sameZone = zone ? kept.zone && *kept.zone == zone : !kept.zone;
    if (minute != kept.minute || !sameZone) {
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(minute * msecsPerMinute, Qt::LocalTime);
        const QDateTime day = localDayOf(start);
        kept.value = LocalMinute{day, day.toMSecsSinceEpoch(), start.offsetFromUtc(),
                                 zone ? QString::fromLocal8Bit(zone) : QString()};
        kept.minute = minute;
        kept.zone = zone ? std::optional<QByteArray>(zone) : std::nullopt;
    }
    return kept.value;
}

} // namespace orvel
