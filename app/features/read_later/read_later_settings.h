#pragma once

#include "app/core/database/daos/settings_dao.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// What the reading list remembers in the settings. Each writer stores only its own columns (see SettingsDao).
QCoro::Task<void> setReadLaterAutomationHintShown(const SettingsDao& settings);

} // namespace orvel
