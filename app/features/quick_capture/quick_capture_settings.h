#pragma once

#include "app/core/database/capture_mode.h"
#include "app/core/database/daos/settings_dao.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// What quick capture remembers between openings. Each writer stores only its own columns (see SettingsDao).
QCoro::Task<void> setCaptureLastMode(const SettingsDao& settings, CaptureMode mode);
// No id clears it; an id that names no project fails with SQLite's foreign-key error.
QCoro::Task<void> setCaptureLastProjectId(const SettingsDao& settings,
                                          const std::optional<QString>& projectId);

} // namespace orvel
