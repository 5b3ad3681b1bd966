#include "app/core/recording/recording_elapsed.h"

#include <algorithm>

namespace orvel {

QString recordingElapsedText(const QDateTime& start, const QDateTime& now) {
    const qint64 seconds = std::max<qint64>(0, start.secsTo(now));
    const qint64 hours = seconds / 3600;
    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString minutesAndSeconds =
        twoDigits(seconds / 60 % 60) + QLatin1Char(':') + twoDigits(seconds % 60);
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds : minutesAndSeconds;
}

} // namespace orvel
