#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// How days and times of day read on screen, in US English whatever the system's locale.

namespace orvel {

// "Tue, Mar 10, 2026".
QString formatDayWithYear(const QDate& day);
// "Tue, Mar 10".
QString formatShortDay(const QDate& day);
// "9:05 AM".
QString formatTimeOfDay(const QTime& time);
// "March 2026", the title of a month page.
QString formatMonthTitle(int year, int month);

} // namespace orvel
