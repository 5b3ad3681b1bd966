#include "app/features/nudges/nudges_feature.h"

#include "app/features/nudges/nudge_providers.h"

namespace orvel {

FeatureDescriptor nudgesFeature() {
    const QString module = QStringLiteral("Orvel.Nudges");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("nudges");
    descriptor.settingsPane =
        SettingsPane{QStringLiteral("nudges"),
                     QStringLiteral("Nudges"),
                     QStringLiteral("Calm, opt-in cues through the day"),
                     QStringLiteral("nudges"),
                     QColor::fromRgba(0xFF9C6A2E),
                     QStringLiteral("Planner"),
                     {QStringLiteral("notifications"), QStringLiteral("reminders"), QStringLiteral("quiet"),
                      QStringLiteral("focus"), QStringLiteral("estimate"), QStringLiteral("standup")},
                     40,
                     {module, QStringLiteral("NudgeSettingsSection")},
                     nullptr};
    descriptor.services = {
        {QStringLiteral("nudgeScheduler"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(nudgeSchedulerProvider)->start();
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel
