#pragma once

#include "app/core/backup/backup_sync_status.h"
#include "app/core/state/provider.h"
#include "app/features/backup/backup_settings_service.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Runs backups and restores through the settings service and shows what they are doing in
// backupSyncStatusProvider; a failure stays shown until the next run.
class BackupSyncController {
public:
    explicit BackupSyncController(ProviderContainer& container) : container_(&container) {}

    QCoro::Task<BackupOutcome> backUpNow();
    QCoro::Task<BackupManifest> restore(SnapshotRef snapshot);

private:
    ProviderContainer* container_;
};

inline const Provider<std::shared_ptr<BackupSyncController>> backupSyncControllerProvider{
    "backupSyncControllerProvider",
    [](Ref& ref) { return std::make_shared<BackupSyncController>(ref.container()); }};

} // namespace orvel
