#include "app/features/weekly_planning/weekly_planning_settings.h"

#include "app/core/time/local_day.h"

namespace orvel {

QCoro::Task<void> markWeekPlanned(const SettingsDao& settings, const QDateTime& weekStart,
                                  const std::optional<QString>& intentionNoteId) {
    const QDateTime week = localDayOf(weekStart);
    return settings.updateFromStored(
        [week, intentionNoteId](const std::optional<Setting>& row) -> std::optional<SettingsCompanion> {
            if (row && row->weeklyPlannedWeek && week < *row->weeklyPlannedWeek) return std::nullopt;
            SettingsCompanion changes;
            changes.weeklyPlannedWeek = week;
            changes.weeklyIntentionNoteId = intentionNoteId;
            return changes;
        });
}

QCoro::Task<void> restoreWeekPlanned(const SettingsDao& settings, const std::optional<QDateTime>& week,
                                     const std::optional<QString>& intentionNoteId) {
    SettingsCompanion changes;
    changes.weeklyPlannedWeek = week ? std::optional<QDateTime>(localDayOf(*week)) : std::nullopt;
    changes.weeklyIntentionNoteId = intentionNoteId;
    return settings.update(std::move(changes));
}

} // namespace orvel
