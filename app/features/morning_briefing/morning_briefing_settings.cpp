#include "app/features/morning_briefing/morning_briefing_settings.h"

#include "app/core/time/local_day.h"

namespace orvel {

QCoro::Task<void> dismissMorningBriefing(const SettingsDao& settings, const QDateTime& now) {
    SettingsCompanion changes;
    changes.morningBriefingDismissedOn = localDayOf(now);
    return settings.update(std::move(changes));
}

QCoro::Task<void> restoreMorningBriefing(const SettingsDao& settings) {
    SettingsCompanion changes;
    changes.morningBriefingDismissedOn = std::nullopt;
    return settings.update(std::move(changes));
}

} // namespace orvel
