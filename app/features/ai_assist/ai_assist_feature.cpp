#include "app/features/ai_assist/ai_assist_feature.h"

#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/ai_assist/legacy_key_cleanup.h"
#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/storage/secure_token_store.h"

namespace orvel {

namespace {

// The pane's dot: green while the on-device suggestions are on, which needs a model that can run them as
// well as the settings row's switch.
const Provider<SettingsStatusMark> aiAssistStatusMarkProvider{
    "aiAssistStatusMarkProvider", [](Ref& ref) {
        const bool available = ref.watch(onDeviceModelAvailableProvider);
        const Setting* row = ref.watch(settingsProvider).valueOrNull();
        return dotMark(available && row && row->aiAssistEnabled, settingsStatusGreen);
    }};

} // namespace

FeatureDescriptor aiAssistFeature() {
    const QString module = QStringLiteral("Orvel.AiAssist");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("ai_assist");
    descriptor.settingsPane =
        SettingsPane{QStringLiteral("aiAssist"),
                     QStringLiteral("AI Assist"),
                     QStringLiteral("Suggestions you can turn on one at a time"),
                     QStringLiteral("aiAssist"),
                     QColor::fromRgba(0xFFC89B5C),
                     QStringLiteral("Connections"),
                     {QStringLiteral("ai"), QStringLiteral("on-device"), QStringLiteral("language model"),
                      QStringLiteral("local model"), QStringLiteral("suggestions")},
                     70,
                     {module, QStringLiteral("AiAssistSettingsSection")},
                     &aiAssistStatusMarkProvider};
    descriptor.services = {
        {QStringLiteral("legacyKeyCleanup"), StartPhase::database,
         [](ProviderContainer& container) {
             runDetached(removeLegacyBrevantKey(container.read(tokenStoreProvider)),
                         QStringLiteral("Removing the legacy API key"));
             return Subscription();
         }},
    };
    // The note that AI Assist picked the project, in each editor that has a project.
    for (const QString& slot : {QStringLiteral("task-editor.sections"), QStringLiteral("note-editor.side"),
                                QStringLiteral("meeting-editor.project")})
        descriptor.slotPieces.push_back({slot, {module, QStringLiteral("RoutedProjectBanner")}, 10});
    return descriptor;
}

} // namespace orvel
