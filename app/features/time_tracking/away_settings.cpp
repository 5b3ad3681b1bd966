#include "app/features/time_tracking/away_settings.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/features/time_tracking/time_tracking_settings.h"

#include <algorithm>

namespace orvel {

namespace {
QCoro::Task<void> askNotificationPermission(std::shared_ptr<NudgeNotificationsChannel> notifications) {
    co_await notifications->requestPermission();
}
} // namespace

QList<int> awayThresholdChoices(int currentMinutes) {
    QList<int> minutes{5, 10, 15, 20, 30, 45, 60};
    if (!minutes.contains(currentMinutes)) minutes << currentMinutes;
    std::sort(minutes.begin(), minutes.end());
    return minutes;
}

AwaySettingsModel::AwaySettingsModel(QObject* parent)
    : ViewModel(parent), thresholdOptions_(new OptionListModel(this)) {}

void AwaySettingsModel::bind(ProviderContainer&) {
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        const Setting* row = settings.valueOrNull();
        if (!row) return;
        const int threshold = int(row->awayThresholdMinutes);
        if (ready_ && enabled_ == row->awayDetectionEnabled && threshold_ == threshold) return;
        ready_ = true;
        enabled_ = row->awayDetectionEnabled;
        threshold_ = threshold;
        QList<OptionListModel::Option> options;
        for (int minutes : awayThresholdChoices(threshold_))
            options.push_back({minutes, QStringLiteral("%1 min").arg(minutes)});
        thresholdOptions_->setOptions(options);
        emit changed();
    });
}

void AwaySettingsModel::setDetectionEnabled(bool enabled) {
    runDetached(setAwayDetectionEnabled(*container().read(settingsDaoProvider), enabled),
                QStringLiteral("Saving away detection"));
    // When Orvel is behind other windows, a notification says the prompt is waiting.
    if (enabled) {
        const auto notifications = container().read(nudgeNotificationsChannelProvider);
        runDetached(askNotificationPermission(notifications), QStringLiteral("Asking to notify"));
    }
}

void AwaySettingsModel::chooseThreshold(int minutes) {
    runDetached(setAwayThresholdMinutes(*container().read(settingsDaoProvider), minutes),
                QStringLiteral("Saving the away threshold"));
}

} // namespace orvel
