#include "app/features/reports/weekly_report.h"

#include "app/features/weekly_planning/weekly_planning.h"

namespace orvel {

QString reportRouteForDate(const QDate& date) {
    return planWeekRouteFor(startOfPlanningWeek(date).addDays(7));
}

} // namespace orvel
