#include "app/features/backup/backup_sync_controller.h"

namespace orvel {

QCoro::Task<BackupOutcome> BackupSyncController::backUpNow() {
    const auto service = container_->read(backupSettingsServiceProvider);
    auto& status = container_->notifier(backupSyncStatusProvider);
    const auto alive = status.lifetime();
    status.setState({BackupSyncActivity::backingUp, QStringLiteral("Backing up...")});
    std::exception_ptr failure;
    std::optional<BackupOutcome> outcome;
    try {
        outcome = co_await service->backUpNow();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired())
        status.setState(
            failure ? BackupSyncStatus{BackupSyncActivity::failed, QStringLiteral("Couldn't back up.")}
                    : BackupSyncStatus{});
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*outcome);
}

QCoro::Task<BackupManifest> BackupSyncController::restore(SnapshotRef snapshot) {
    const auto service = container_->read(backupSettingsServiceProvider);
    auto& status = container_->notifier(backupSyncStatusProvider);
    const auto alive = status.lifetime();
    status.setState({BackupSyncActivity::restoring, QStringLiteral("Restoring backup...")});
    std::exception_ptr failure;
    std::optional<BackupManifest> manifest;
    try {
        manifest = co_await service->restore(std::move(snapshot));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired())
        status.setState(
            failure ? BackupSyncStatus{BackupSyncActivity::failed, QStringLiteral("Couldn't restore backup.")}
                    : BackupSyncStatus{});
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*manifest);
}

} // namespace orvel
