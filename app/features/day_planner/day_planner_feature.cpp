#include "app/features/day_planner/day_planner_feature.h"

namespace orvel {

FeatureDescriptor dayPlannerFeature() {
    const QString module = QStringLiteral("Orvel.DayPlanner");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("day_planner");
    descriptor.routes = {
        pageRoute(QStringLiteral("/today"), module, QStringLiteral("DayPlannerScreen"),
                  QStringLiteral("Today")),
    };
    descriptor.navigation = {
        {QStringLiteral("Today"), QStringLiteral("/today"), QStringLiteral("today"),
         QStringLiteral("todaySelected"), 10, false},
    };
    return descriptor;
}

} // namespace orvel
