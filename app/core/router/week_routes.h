#pragma once

#include <QDate>
#include <QString>

// Week-based routes: the plan-week flow and the weekly report it starts with. Any screen links to them.

namespace orvel {

// The Sunday that starts the date's week (weeks start on Sunday).
QDate startOfPlanningWeek(const QDate& date);

// The "Plan the week" route of the week holding the date: "/plan-week/" and its Sunday as yyyy-MM-dd.
QString planWeekRouteFor(const QDate& date);

// The route of the weekly report of the week holding the date. The report of a week is the first step of
// planning the week after it, so this is the plan-week route of the following week.
QString reportRouteForDate(const QDate& date);

} // namespace orvel
