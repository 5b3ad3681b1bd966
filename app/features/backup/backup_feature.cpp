#include "app/features/backup/backup_feature.h"

#include "app/core/async/exception_message.h"
#include "app/core/backup/backup_sync_status.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/features/backup/backup_recovery.h"
#include "app/features/backup/backup_scheduler.h"

#include <QDir>

namespace orvel {

namespace {

// The pane's dot: amber after a failed backup, or while the destination is ahead or holds another dataset.
const Provider<SettingsStatusMark> backupStatusMarkProvider{
    "backupStatusMarkProvider", [](Ref& ref) {
        return backupStatusMark(ref.watch(backupSyncStatusProvider).activity == BackupSyncActivity::failed,
                                ref.watch(backupFreshnessProvider));
    }};

} // namespace

SettingsStatusMark backupStatusMark(bool failed, std::optional<BackupFreshness> freshness) {
    return dotMark(failed || freshness == BackupFreshness::destinationAhead ||
                       freshness == BackupFreshness::differentDataset,
                   settingsStatusAmber);
}

FeatureDescriptor backupFeature() {
    const QString module = QStringLiteral("Orvel.Backup");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("backup");
    descriptor.settingsPane = SettingsPane{QStringLiteral("backup"),
                                           QStringLiteral("Backup & Restore"),
                                           QStringLiteral("Snapshots of your planner, notes, and settings"),
                                           QStringLiteral("backup"),
                                           QColor::fromRgba(0xFF1C4F6B),
                                           QStringLiteral("Data"),
                                           {QStringLiteral("drive"), QStringLiteral("folder"),
                                            QStringLiteral("restore"), QStringLiteral("snapshot")},
                                           90,
                                           {module, QStringLiteral("BackupSettingsSection")},
                                           &backupStatusMarkProvider};
    descriptor.beforeDatabase = {
        {QStringLiteral("finishBackupWork"),
         [](ProviderContainer& container) -> QCoro::Task<void> {
             const QString directory = container.read(appDataDirectoryProvider);
             std::exception_ptr failure;
             try {
                 co_await finishInterruptedBackupWork(
                     directory, backupWorkDirectory(container.read(appCacheDirectoryProvider)));
             } catch (...) {
                 failure = std::current_exception();
             }
             if (failure)
                 throw StartupFailure(
                     QStringLiteral("Orvel could not finish a restore that was "
                                    "interrupted (%1). Your data is in %2.")
                         .arg(exceptionMessage(failure), QDir::toNativeSeparators(directory)));
         }},
    };
    descriptor.services = {
        {QStringLiteral("backupScheduler"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(backupSchedulerProvider)->start();
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel
