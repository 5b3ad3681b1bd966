#pragma once

// How requests to the on-device model describe time: local fields with English weekday names, the same
// whatever the user's locale, so the model reads one format.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace orvel {

// "2025-03-07 09:05 Friday", from the local date and clock time of the instant.
QString formatLocalTime(const QDateTime& time);
// "2025-03-07 Friday".
QString formatLocalDate(const QDate& date);
// "night" before 06:00 and from 22:00, "morning" before 12:00, "afternoon" before 17:00, else "evening".
QString timeOfDayLabel(const QDateTime& time);

} // namespace orvel
