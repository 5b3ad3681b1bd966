#include "app/features/nudges/nudges_settings.h"

namespace orvel {

QCoro::Task<void> setNudgesQuiet(const SettingsDao& settings, bool quiet) {
    SettingsCompanion changes;
    changes.nudgesQuiet = quiet;
    return settings.update(std::move(changes));
}

QCoro::Task<void> setNudgeEnabled(const SettingsDao& settings, NudgeKind kind, bool enabled) {
    SettingsCompanion changes;
    switch (kind) {
    case NudgeKind::overEstimate:
        changes.nudgeOverEstimateEnabled = enabled;
        break;
    case NudgeKind::preStandup:
        changes.nudgePreStandupEnabled = enabled;
        break;
    case NudgeKind::endOfDay:
        changes.nudgeEndOfDayEnabled = enabled;
        break;
    case NudgeKind::clockIn:
        changes.nudgeClockInEnabled = enabled;
        break;
    }
    return settings.update(std::move(changes));
}

QCoro::Task<void> setNudgeClockInDelayMinutes(const SettingsDao& settings, int minutes) {
    SettingsCompanion changes;
    changes.nudgeClockInDelayMinutes = qint64(minutes);
    return settings.update(std::move(changes), [minutes] { checkSettingRange(minutes, 0, 240, "minutes"); });
}

} // namespace orvel
