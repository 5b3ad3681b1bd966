#include "app/features/activity/activity_settings_model.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/app_lifecycle.h"
#include "app/core/platform/platform_providers.h"
#include "app/features/activity/activity_settings.h"

#include <QPointer>

namespace orvel {

ActivitySettingsModel::ActivitySettingsModel(QObject* parent) : ViewModel(parent) {}

void ActivitySettingsModel::bind(ProviderContainer& container) {
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        const Setting* row = settings.valueOrNull();
        if (!row || (ready_ && enabled_ == row->activitySuggestionsEnabled)) return;
        ready_ = true;
        enabled_ = row->activitySuggestionsEnabled;
        emit changed();
        // The answer shows only beside the switched-on setting; no question reaches the host before.
        if (enabled_ && !accessKnown_ && pending_ == 0) refreshAccess();
    });
    lifecycle_ = container.read(appLifecycleProvider)->listen([this](engine::AppLifecycleState state) {
        if (state == engine::AppLifecycleState::Resumed && enabled_) refreshAccess();
    });
}

void ActivitySettingsModel::setEnabled(bool enabled) {
    runDetached(setActivitySuggestionsEnabled(*container().read(settingsDaoProvider), enabled),
                QStringLiteral("Saving activity suggestions"));
    if (enabled) requestAccess();
}

void ActivitySettingsModel::requestAccess() {
    runDetached(runAccess(/*request*/ true), QStringLiteral("Asking for accessibility access"));
}

void ActivitySettingsModel::refreshAccess() {
    runDetached(runAccess(/*request*/ false), QStringLiteral("Checking accessibility access"));
}

QCoro::Task<void> ActivitySettingsModel::runAccess(bool request) {
    QPointer<ActivitySettingsModel> self(this);
    const auto monitor = container().read(activityMonitorProvider);
    const int asked = ++asked_;
    ++pending_;
    const bool granted = request ? co_await monitor->requestAccess() : co_await monitor->isTrusted();
    if (!self) co_return;
    --pending_;
    // An answer overtaken by a later question is stale.
    if (asked == asked_) showAccess(granted);
}

void ActivitySettingsModel::showAccess(bool granted) {
    if (accessKnown_ && accessGranted_ == granted) return;
    accessKnown_ = true;
    accessGranted_ = granted;
    emit accessChanged();
}

} // namespace orvel
