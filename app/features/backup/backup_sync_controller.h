#pragma once

#include "app/core/state/provider.h"
#include "app/features/backup/backup_settings_service.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

enum class BackupSyncActivity { idle, backingUp, restoring, failed };

// What the backup is doing, for the shell's avatar and the settings sheet.
struct BackupSyncStatus {
    BackupSyncActivity activity = BackupSyncActivity::idle;
    std::optional<QString> message;

    bool operator==(const BackupSyncStatus&) const = default;
};

// Runs backups and restores through the settings service and shows what they are doing; a failure stays
// shown until the next run.
class BackupSyncController : public Notifier<BackupSyncStatus> {
public:
    BackupSyncStatus build() override { return {}; }

    QCoro::Task<BackupOutcome> backUpNow();
    QCoro::Task<BackupManifest> restore(SnapshotRef snapshot);
};

inline const NotifierProvider<BackupSyncController> backupSyncControllerProvider{
    "backupSyncControllerProvider"};

} // namespace orvel
