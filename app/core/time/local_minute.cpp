#include "app/core/time/local_minute.h"

#include "app/core/time/local_day.h"

#include <QByteArray>
#include <cstdlib>
#include <limits>

namespace orvel {

namespace {

struct KeptLocalMinute {
    qint64 minute = std::numeric_limits<qint64>::min();
    bool zoneSet = false;
    QByteArray zone;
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
    const bool sameZone = (zone != nullptr) == kept.zoneSet && (!zone || kept.zone == zone);
    if (minute != kept.minute || !sameZone) {
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(minute * msecsPerMinute, Qt::LocalTime);
        const QDateTime day = localDayOf(start);
        kept.value = LocalMinute{day, day.toMSecsSinceEpoch(), start.offsetFromUtc(),
                                 zone ? QString::fromLocal8Bit(zone) : QString()};
        kept.minute = minute;
        kept.zoneSet = zone != nullptr;
        kept.zone = zone ? QByteArray(zone) : QByteArray();
    }
    return kept.value;
}

} // namespace orvel
