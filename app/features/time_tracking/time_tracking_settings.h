#pragma once

#include "app/core/database/daos/settings_dao.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Away detection's settings. Each writer stores only its own columns (see SettingsDao).
QCoro::Task<void> setAwayDetectionEnabled(const SettingsDao& settings, bool enabled);
// 1 to 120.
QCoro::Task<void> setAwayThresholdMinutes(const SettingsDao& settings, int minutes);

} // namespace orvel
