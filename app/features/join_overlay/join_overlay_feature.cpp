#include "app/features/join_overlay/join_overlay_feature.h"

#include "app/features/join_overlay/join_overlay_manager.h"

namespace orvel {

FeatureDescriptor joinOverlayFeature() {
    const QString module = QStringLiteral("Orvel.JoinOverlay");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("join_overlay");
    descriptor.settingsPane =
        SettingsPane{QStringLiteral("meetings"),
                     QStringLiteral("Meetings"),
                     QStringLiteral("How Orvel gets you into calls on time"),
                     QStringLiteral("meetings"),
                     QColor::fromRgba(0xFF9C6A2E),
                     QStringLiteral("Planner"),
                     {QStringLiteral("join"), QStringLiteral("overlay"), QStringLiteral("full-screen")},
                     30,
                     {module, QStringLiteral("JoinOverlayPreviewSection")},
                     nullptr};
    descriptor.services = {
        {QStringLiteral("joinOverlayManager"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(joinOverlayManagerProvider)->start();
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel
