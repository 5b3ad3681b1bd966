#include "app/features/weekly_planning/weekly_planning_feature.h"

#include "app/core/router/router.h"
#include "app/core/router/week_routes.h"
#include "app/features/weekly_planning/weekly_planning_icons.h"

namespace orvel {

FeatureDescriptor weeklyPlanningFeature() {
    const QString module = QStringLiteral("Orvel.WeeklyPlanning");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("weekly_planning");
    descriptor.routes = {
        pageRoute(QStringLiteral("/plan-week"), module, QStringLiteral("WeeklyPlanningScreen"),
                  QStringLiteral("Plan the week"), {},
                  {pageRoute(QStringLiteral(":weekStart"), module, QStringLiteral("WeeklyPlanningScreen"),
                             QStringLiteral("Plan the week"))}),
        // The weekly report of a week is the first step of planning the week after it.
        redirectRoute(
            QStringLiteral("/report"), [](const RouteMatch&) { return QStringLiteral("/plan-week"); },
            {redirectRoute(QStringLiteral(":weekStart"),
                           [](const RouteMatch& match) {
                               const auto date =
                                   parseLenientIsoDate(match.parameters.value(QStringLiteral("weekStart")));
                               return date ? reportRouteForDate(*date) : QStringLiteral("/plan-week");
                           })}),
    };
    descriptor.navigation = {
        {QStringLiteral("Plan"), QStringLiteral("/plan-week"), QStringLiteral("plan"),
         QStringLiteral("planSelected"), 50, true},
    };
    descriptor.icons = PlanWeekIcons::entries();
    descriptor.slotPieces = {
        {QStringLiteral("today.cards"), {module, QStringLiteral("PlanWeekPromptCard")}, 20},
    };
    return descriptor;
}

} // namespace orvel
