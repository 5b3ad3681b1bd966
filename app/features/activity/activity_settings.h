#pragma once

#include "app/core/database/daos/settings_dao.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The activity sampler's settings. Each writer stores only its own columns (see SettingsDao).
QCoro::Task<void> setActivitySuggestionsEnabled(const SettingsDao& settings, bool enabled);

} // namespace orvel
