#include "app/features/activity/activity_settings.h"

namespace orvel {

QCoro::Task<void> setActivitySuggestionsEnabled(const SettingsDao& settings, bool enabled) {
    SettingsCompanion changes;
    changes.activitySuggestionsEnabled = enabled;
    return settings.update(std::move(changes));
}

} // namespace orvel
