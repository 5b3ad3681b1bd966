#include "app/features/backup/backup_recovery.h"

#include "app/core/async/background.h"
#include "app/features/backup/backup_state.h"

#include <QDir>
#include <utility>

namespace orvel {

QString backupWorkDirectory(const QString& cacheDirectory) {
    return QDir(cacheDirectory).filePath(QStringLiteral("backup-work"));
}

QCoro::Task<RestoreRecovery> finishInterruptedBackupWork(QString appDataDirectory, QString workDirectory) {
    auto recover = [appDataDirectory, workDirectory] {
        BackupManifest manifest;
        const RestoreRecovery recovery = RestoreSwap::recover(appDataDirectory, &manifest);
        QDir(workDirectory).removeRecursively();
        return std::make_pair(recovery, manifest);
    };
    const std::pair<RestoreRecovery, BackupManifest> result = co_await runInBackground(std::move(recover));
    const RestoreRecovery recovery = result.first;
    const BackupManifest& manifest = result.second;
    if (recovery == RestoreRecovery::finished && !manifest.datasetId.isEmpty()) {
        // The restore ended before it could say which revision the data now is.
        BackupStateStore store(appDataDirectory);
        BackupState state = store.load();
        state.datasetId = manifest.datasetId;
        state.lastRevision = manifest.revision;
        state.lastBackupAt = manifest.createdAt;
        store.save(state);
    }
    co_return recovery;
}

} // namespace orvel
