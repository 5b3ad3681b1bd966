#include "app/features/read_later/read_later_settings.h"

namespace orvel {

QCoro::Task<void> setReadLaterAutomationHintShown(const SettingsDao& settings) {
    SettingsCompanion changes;
    changes.readLaterAutomationHintShown = true;
    return settings.update(std::move(changes));
}

} // namespace orvel
