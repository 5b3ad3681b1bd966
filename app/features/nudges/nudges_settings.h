#pragma once

#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/nudge_kind.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The nudges' settings. Each writer stores only its own columns (see SettingsDao).
QCoro::Task<void> setNudgesQuiet(const SettingsDao& settings, bool quiet);
QCoro::Task<void> setNudgeEnabled(const SettingsDao& settings, NudgeKind kind, bool enabled);
// 0 to 240.
QCoro::Task<void> setNudgeClockInDelayMinutes(const SettingsDao& settings, int minutes);

} // namespace orvel
