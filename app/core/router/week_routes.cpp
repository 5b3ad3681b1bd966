#include "app/core/router/week_routes.h"

namespace orvel {

QDate startOfPlanningWeek(const QDate& date) {
    // dayOfWeek is 1 (Monday) to 7 (Sunday).
    return date.addDays(-(date.dayOfWeek() % 7));
}

QString planWeekRouteFor(const QDate& date) {
    return QStringLiteral("/plan-week/") + startOfPlanningWeek(date).toString(QStringLiteral("yyyy-MM-dd"));
}

QString reportRouteForDate(const QDate& date) {
    return planWeekRouteFor(startOfPlanningWeek(date).addDays(7));
}

} // namespace orvel
