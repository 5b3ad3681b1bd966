#pragma once

#include <QDate>
#include <QString>

// The routes that lead from a calendar week to its planning screens; the week and month views offer them
// beside the weekly planning feature itself.

namespace orvel {

// The Sunday that starts the date's week (weeks start on Sunday).
QDate startOfPlanningWeek(const QDate& date);

// The "Plan the week" route of the week holding the date: "/plan-week/" and its Sunday as yyyy-MM-dd.
QString planWeekRouteFor(const QDate& date);

// The route of the weekly report of the week holding the date. The report of a week is the first step of
// planning the week after it, so this is the plan-week route of the following week.
QString reportRouteForDate(const QDate& date);

} // namespace orvel
