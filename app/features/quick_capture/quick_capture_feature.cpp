#include "app/features/quick_capture/quick_capture_feature.h"

#include "app/core/async/detached.h"
#include "app/core/router/router.h"
#include "app/features/quick_capture/quick_capture_controller.h"

namespace orvel {

FeatureDescriptor quickCaptureFeature() {
    const QString module = QStringLiteral("Orvel.QuickCapture");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("quick_capture");
    descriptor.settingsPane =
        SettingsPane{QStringLiteral("quickCapture"),
                     QStringLiteral("Quick Capture"),
                     QStringLiteral("Save a note, task, or pin from any app while Orvel is running"),
                     QStringLiteral("quickCapture"),
                     QColor::fromRgba(0xFF4A7B4C),
                     QStringLiteral("Planner"),
                     {QStringLiteral("shortcut"), QStringLiteral("hotkey"), QStringLiteral("keyboard")},
                     50,
                     {module, QStringLiteral("QuickCaptureSettingsSection")},
                     nullptr};
    descriptor.services = {
        {QStringLiteral("quickCaptureController"), StartPhase::services,
         [](ProviderContainer& container) {
             // The hot-key callback is in place before the companion bridge tells the native side it is
             // ready.
             container.read(quickCaptureControllerProvider)->start();
             return Subscription();
         }},
    };
    descriptor.hotKeys = {
        {QStringLiteral("quickCapture"), QStringLiteral("Ctrl+Alt+Space"),
         [](ProviderContainer& container) {
             const auto navigator = container.read(rootNavigatorKey);
             // A second click while the palette is up would stack another over it.
             if (navigator->idOf(QStringLiteral("QuickCapturePalette")) != 0) return;
             runDetached(showQuickCapturePalette(navigator), QStringLiteral("Quick capture"));
         }},
    };
    return descriptor;
}

} // namespace orvel
