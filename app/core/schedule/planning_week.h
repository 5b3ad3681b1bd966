#pragma once

#include <QDateTime>

// Which week the planning flows and the weekly report mean on a given day. A week is named by the local
// midnight of its Sunday (CalDate::startOfWeek); every step here is a step of calendar days, so a week
// always holds seven local days and its start stays a local midnight across daylight-saving changes.

namespace orvel {

// The same local wall-clock time 7·n calendar days later (n may be negative); a day start stays a day
// start.
QDateTime addWeeks(const QDateTime& date, int n);

// The week to plan on that day: from Friday on, the coming week; otherwise the week holding the day.
QDateTime planningWeekFor(const QDateTime& date);

// The day unfinished work of the week carries over to: the first weekday (Monday to Friday) on or after
// the later of the week's first day and today, as a local midnight.
QDateTime carryOverFrom(const QDateTime& week, const QDateTime& today);

} // namespace orvel
