#include "app/core/time/work_duration.h"

#include <cstdlib>

namespace orvel {

qint64 roundSecondsToQuarterHour(qint64 seconds) {
    constexpr qint64 quarter = 15 * 60;
    if (seconds <= 0) return 0;
    // Same as (seconds + 450) / 900 * 900, without overflowing near the top of the range.
    const qint64 quarters = seconds / quarter + (seconds % quarter >= quarter / 2 ? 1 : 0);
    return quarters * quarter;
}

QString formatWorkDuration(std::chrono::milliseconds duration) {
    const qint64 minutes = std::llabs(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace orvel
