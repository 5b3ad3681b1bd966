#include "app/features/join_overlay/join_overlay_settings.h"

namespace orvel {

QCoro::Task<void> setJoinOverlayLeadMinutes(const SettingsDao& settings, int minutes) {
    SettingsCompanion changes;
    changes.joinOverlayLeadMinutes = qint64(minutes);
    return settings.update(std::move(changes), [minutes] { checkSettingRange(minutes, 0, 60, "minutes"); });
}

QCoro::Task<void> setFullScreenJoinOverlayEnabled(const SettingsDao& settings, bool enabled) {
    SettingsCompanion changes;
    changes.fullScreenJoinOverlayEnabled = enabled;
    return settings.update(std::move(changes));
}

QCoro::Task<void> setSuppressJoinOverlayWhenNotAttending(const SettingsDao& settings, bool enabled) {
    SettingsCompanion changes;
    changes.suppressJoinOverlayWhenNotAttending = enabled;
    return settings.update(std::move(changes));
}

} // namespace orvel
