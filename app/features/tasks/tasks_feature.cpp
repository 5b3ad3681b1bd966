#include "app/features/tasks/tasks_feature.h"

#include "app/features/tasks/recurring_task_sweep.h"
#include "app/features/tasks/tasks_icons.h"

namespace orvel {

FeatureDescriptor tasksFeature() {
    const QString module = QStringLiteral("Orvel.Tasks");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("tasks");
    descriptor.routes = {
        pageRoute(QStringLiteral("/week"), module, QStringLiteral("TasksScreen"), QStringLiteral("Week"),
                  {{QStringLiteral("schedule"), QStringLiteral("week")}}),
        pageRoute(QStringLiteral("/month"), module, QStringLiteral("TasksScreen"), QStringLiteral("Month"),
                  {{QStringLiteral("schedule"), QStringLiteral("month")}}),
    };
    descriptor.navigation = {
        {QStringLiteral("Week"), QStringLiteral("/week"), QStringLiteral("week"),
         QStringLiteral("weekSelected"), 30, false},
        {QStringLiteral("Month"), QStringLiteral("/month"), QStringLiteral("month"),
         QStringLiteral("monthSelected"), 40, false},
    };
    descriptor.services = {
        {QStringLiteral("recurringTaskSweep"), StartPhase::services,
         [](ProviderContainer& container) {
             // Listening keeps the sweep alive for as long as the root app runs.
             return container.listen(recurringTaskSweepProvider, [](const AsyncValue<bool>&) {});
         }},
    };
    descriptor.intents = {
        {intents::taskNew, {module, QStringLiteral("TaskDialog")}, {}},
        {intents::taskEdit, {module, QStringLiteral("TaskDialog")}, {}},
    };
    descriptor.icons = TasksIcons::entries();
    return descriptor;
}

} // namespace orvel
