#include "app/features/calendar_sync/calendar_sync_feature.h"

#include "app/core/calendar/calendar_accounts_providers.h"
#include "app/features/calendar_sync/calendar_sync_icons.h"
#include "app/features/calendar_sync/sync_scheduler.h"

namespace orvel {

namespace {

// The pane's count: the connected calendar accounts.
const Provider<SettingsStatusMark> calendarsStatusMarkProvider{
    "calendarsStatusMarkProvider", [](Ref& ref) {
        const auto* accounts = ref.watch(calendarAccountsProvider).valueOrNull();
        return countMark(accounts ? std::optional<int>(int(accounts->size())) : std::nullopt);
    }};

} // namespace

FeatureDescriptor calendarSyncFeature() {
    const QString module = QStringLiteral("Orvel.CalendarSync");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("calendar_sync");
    descriptor.settingsPane =
        SettingsPane{QStringLiteral("calendars"),
                     QStringLiteral("Calendars"),
                     QStringLiteral("Accounts and calendars that feed your planner"),
                     QStringLiteral("calendars"),
                     QColor::fromRgba(0xFF2A4E6E),
                     QStringLiteral("Planner"),
                     {QStringLiteral("google"), QStringLiteral("accounts"), QStringLiteral("sync")},
                     20,
                     {module, QStringLiteral("CalendarAccountsSection")},
                     &calendarsStatusMarkProvider};
    descriptor.icons = CalendarSyncIcons::entries();
    descriptor.services = {
        {QStringLiteral("calendarSyncScheduler"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(syncSchedulerProvider)->start();
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel
