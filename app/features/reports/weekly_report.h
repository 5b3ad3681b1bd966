#pragma once

#include <QDate>
#include <QString>

namespace orvel {

// The route of the weekly report of the week holding the date. The report of a week is the first step of
// planning the week after it, so this is the plan-week route of the following week.
QString reportRouteForDate(const QDate& date);

} // namespace orvel
