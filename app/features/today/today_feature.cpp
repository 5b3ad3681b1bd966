#include "app/features/today/today_feature.h"

namespace orvel {

FeatureDescriptor todayFeature() {
    const QString module = QStringLiteral("Orvel.Today");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("today");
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
