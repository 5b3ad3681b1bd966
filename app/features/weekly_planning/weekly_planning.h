#pragma once

#include <QDate>
#include <QString>

namespace orvel {

// The Sunday that starts the date's week (weeks start on Sunday).
QDate startOfPlanningWeek(const QDate& date);

// The "Plan the week" route of the week holding the date: "/plan-week/" and its Sunday as yyyy-MM-dd.
QString planWeekRouteFor(const QDate& date);

} // namespace orvel
