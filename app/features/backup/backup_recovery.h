#pragma once

#include "app/features/backup/restore_swap.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace orvel {

// The folder under the app's cache folder that holds the backup's working copies (snapshots being made,
// downloads, checks).
QString backupWorkDirectory(const QString& cacheDirectory);

// Runs at start-up before the database opens: a restore that a crash cut short is finished or rolled
// back (and a finished one recorded as the backup state's latest revision), and the working copies that
// backups and restores left behind are removed. Throws when the data set aside cannot be put back, so the
// app does not open a half-restored database.
QCoro::Task<RestoreRecovery> finishInterruptedBackupWork(QString appDataDirectory, QString workDirectory);

} // namespace orvel
