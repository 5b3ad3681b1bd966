#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// The one message for an interval whose stop is not after its start.
inline const QString intervalOrderMessage = QStringLiteral("Stop time must be after the start time.");

// None when the stop is strictly after the start, otherwise intervalOrderMessage.
std::optional<QString> intervalValidationError(const QDateTime& start, const QDateTime& stop);

// The instant with its time of day replaced by the hour and minute of `time` (seconds zero), on the
// same local date.
QDateTime withTimeOfDay(const QDateTime& at, const QTime& time);
// The instant moved to the local date `day`, keeping its hour and minute (seconds zero).
QDateTime withDay(const QDateTime& at, const QDate& day);

// Tracked seconds in words: "1h 30m", "1h", "2m 5s", "42s"; "0s" for zero or less.
QString formatTrackedDuration(qint64 seconds);

} // namespace orvel
