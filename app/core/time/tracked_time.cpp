#include "app/core/time/tracked_time.h"

#include "app/core/time/local_day.h"

namespace orvel {

std::optional<QString> intervalValidationError(const QDateTime& start, const QDateTime& stop) {
    if (stop > start) return std::nullopt;
    return intervalOrderMessage;
}

QDateTime withTimeOfDay(const QDateTime& at, const QTime& time) {
    return QDateTime(localDate(at), QTime(time.hour(), time.minute()), Qt::LocalTime);
}

QDateTime withDay(const QDateTime& at, const QDate& day) {
    const QTime time = localTimeOfDay(at);
    return QDateTime(day, QTime(time.hour(), time.minute()), Qt::LocalTime);
}

QString formatTrackedDuration(qint64 seconds) {
    if (seconds <= 0) return QStringLiteral("0s");
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    const qint64 s = seconds % 60;
    if (h > 0) return m > 0 ? QStringLiteral("%1h %2m").arg(h).arg(m) : QStringLiteral("%1h").arg(h);
    if (m > 0) return s > 0 ? QStringLiteral("%1m %2s").arg(m).arg(s) : QStringLiteral("%1m").arg(m);
    return QStringLiteral("%1s").arg(s);
}

} // namespace orvel
