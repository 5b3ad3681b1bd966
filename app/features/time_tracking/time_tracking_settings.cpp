#include "app/features/time_tracking/time_tracking_settings.h"

namespace orvel {

QCoro::Task<void> setAwayDetectionEnabled(const SettingsDao& settings, bool enabled) {
    SettingsCompanion changes;
    changes.awayDetectionEnabled = enabled;
    return settings.update(std::move(changes));
}

QCoro::Task<void> setAwayThresholdMinutes(const SettingsDao& settings, int minutes) {
    SettingsCompanion changes;
    changes.awayThresholdMinutes = qint64(minutes);
    return settings.update(std::move(changes), [minutes] { checkSettingRange(minutes, 1, 120, "minutes"); });
}

} // namespace orvel
