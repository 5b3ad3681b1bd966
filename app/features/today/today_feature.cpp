#include "app/features/today/today_feature.h"

#include "app/features/today/today_icons.h"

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
    descriptor.icons = TodayIcons::entries();
    return descriptor;
}

} // namespace orvel
