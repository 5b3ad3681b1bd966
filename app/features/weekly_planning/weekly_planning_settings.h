#pragma once

#include "app/core/database/daos/settings_dao.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Records the week (its local day) as planned with its intention note, in one transaction; a week older
// than the one stored changes nothing, the same week again replaces the note (none clears it).
QCoro::Task<void> markWeekPlanned(const SettingsDao& settings, const QDateTime& weekStart,
                                  const std::optional<QString>& intentionNoteId = std::nullopt);
// The undo of skipping a week: puts back the planned week and note read before markWeekPlanned.
QCoro::Task<void> restoreWeekPlanned(const SettingsDao& settings, const std::optional<QDateTime>& week,
                                     const std::optional<QString>& intentionNoteId);

} // namespace orvel
