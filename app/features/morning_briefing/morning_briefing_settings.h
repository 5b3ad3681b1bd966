#pragma once

#include "app/core/database/daos/settings_dao.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Whether the morning briefing shows today. Each writer stores only its own columns (see SettingsDao).
// Puts the morning briefing away for the local day of `now`.
QCoro::Task<void> dismissMorningBriefing(const SettingsDao& settings, const QDateTime& now);
QCoro::Task<void> restoreMorningBriefing(const SettingsDao& settings);

} // namespace orvel
