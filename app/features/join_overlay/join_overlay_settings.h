#pragma once

#include "app/core/database/daos/settings_dao.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The join overlay's own settings. Each writer stores only its own columns (see SettingsDao).
// 0 to 60.
QCoro::Task<void> setJoinOverlayLeadMinutes(const SettingsDao& settings, int minutes);
QCoro::Task<void> setFullScreenJoinOverlayEnabled(const SettingsDao& settings, bool enabled);
QCoro::Task<void> setSuppressJoinOverlayWhenNotAttending(const SettingsDao& settings, bool enabled);

} // namespace orvel
