#pragma once

#include "app/core/database/database_provider.h"
#include "app/core/network/http_client.h"
#include "app/core/oauth/google_oauth_config.h"
#include "app/core/oauth/oauth_browser.h"
#include "app/core/platform/file_chooser.h"
#include "app/core/state/provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/backup/backup_controller.h"
#include "app/features/backup/backup_recovery.h"
#include "app/features/backup/drive_backup_auth.h"
#include "app/features/backup/google_drive_destination.h"
#include "engine/completion.h"

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// The choose-a-folder dialog of the backup destination.
class BackupFolderPicker {
public:
    virtual ~BackupFolderPicker() = default;
    // The chosen folder, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFolder() = 0;
};

// The app's file chooser, asked for a folder.
class ChooserFolderPicker final : public BackupFolderPicker {
public:
    explicit ChooserFolderPicker(FileChooser chooser) : chooser_(std::move(chooser)) {}
    QCoro::Task<std::optional<QString>> chooseFolder() override;

private:
    FileChooser chooser_;
};

// What the settings pane asks of backups.
class BackupSettingsService {
public:
    virtual ~BackupSettingsService() = default;
    virtual QCoro::Task<BackupState> loadState() = 0;
    virtual QCoro::Task<BackupFreshness> checkFreshness() = 0;
    virtual QCoro::Task<BackupOutcome> backUpNow() = 0;
    // Newest first; empty when no destination is usable.
    virtual QCoro::Task<std::vector<SnapshotRef>> listSnapshots() = 0;
    virtual QCoro::Task<BackupManifest> restore(SnapshotRef snapshot) = 0;
    // Whether Google Drive is now the destination.
    virtual QCoro::Task<bool> connectDrive() = 0;
    // The chosen folder, or none when the choice was cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFolder() = 0;
    virtual QCoro::Task<void> setAutomatic(bool enabled) = 0;
};

class DefaultBackupSettingsService final : public BackupSettingsService {
public:
    using DriveClientFactory = std::function<std::shared_ptr<DriveClient>(std::shared_ptr<DriveBackupAuth>)>;

    DefaultBackupSettingsService(std::shared_ptr<BackupController> controller,
                                 std::shared_ptr<BackupStateStore> store,
                                 std::shared_ptr<DriveBackupAuth> driveAuth,
                                 std::shared_ptr<BackupFolderPicker> picker,
                                 std::shared_ptr<BackupDatabaseLifecycle> lifecycle,
                                 DriveClientFactory driveClient);

    QCoro::Task<BackupState> loadState() override;
    QCoro::Task<BackupFreshness> checkFreshness() override;
    QCoro::Task<BackupOutcome> backUpNow() override;
    QCoro::Task<std::vector<SnapshotRef>> listSnapshots() override;
    QCoro::Task<BackupManifest> restore(SnapshotRef snapshot) override;
    QCoro::Task<bool> connectDrive() override;
    QCoro::Task<std::optional<QString>> chooseFolder() override;
    QCoro::Task<void> setAutomatic(bool enabled) override;

    // The destination the stored state names, when it can be used.
    QCoro::Task<std::shared_ptr<BackupDestination>> resolveDestination();

private:
    std::shared_ptr<BackupController> controller_;
    std::shared_ptr<BackupStateStore> store_;
    std::shared_ptr<DriveBackupAuth> driveAuth_;
    std::shared_ptr<BackupFolderPicker> picker_;
    std::shared_ptr<BackupDatabaseLifecycle> lifecycle_;
    DriveClientFactory driveClient_;
};

// Closes the database the app holds and, after the restore, lets the next reader open the new file.
class ContainerDatabaseLifecycle final : public BackupDatabaseLifecycle {
public:
    explicit ContainerDatabaseLifecycle(ProviderContainer& container) : container_(container) {}
    QCoro::Task<void> closeForRestore() override;
    void reopenAfterRestore() override;

private:
    ProviderContainer& container_;
};

inline const Provider<QString> appVersionProvider{"appVersionProvider",
                                                  [](Ref&) { return QStringLiteral("0.3.0"); }};

inline const Provider<std::shared_ptr<BackupService>> backupServiceProvider{
    "backupServiceProvider", [](Ref& ref) {
        return std::make_shared<BackupService>(ref.watch(appDatabaseProvider),
                                               ref.watch(appDataDirectoryProvider),
                                               backupWorkDirectory(ref.watch(appCacheDirectoryProvider)));
    }};

inline const Provider<std::shared_ptr<BackupStateStore>> backupStateStoreProvider{
    "backupStateStoreProvider",
    [](Ref& ref) { return std::make_shared<BackupStateStore>(ref.watch(appDataDirectoryProvider)); }};

inline const Provider<std::shared_ptr<BackupController>> backupControllerProvider{
    "backupControllerProvider", [](Ref& ref) {
        return std::make_shared<BackupController>(ref.watch(backupServiceProvider),
                                                  ref.watch(backupStateStoreProvider),
                                                  ref.watch(appVersionProvider));
    }};

inline const Provider<std::shared_ptr<BackupFolderPicker>> backupFolderPickerProvider{
    "backupFolderPickerProvider", [](Ref& ref) -> std::shared_ptr<BackupFolderPicker> {
        return std::make_shared<ChooserFolderPicker>(ref.watch(fileChooserProvider));
    }};

inline const Provider<std::shared_ptr<DriveBackupAuth>> driveBackupAuthProvider{
    "driveBackupAuthProvider", [](Ref& ref) -> std::shared_ptr<DriveBackupAuth> {
        return std::make_shared<GoogleDriveBackupAuth>(
            ref.watch(googleOAuthConfigProvider), ref.watch(tokenStoreProvider),
            ref.watch(oauthBrowserProvider), ref.watch(httpClientProvider));
    }};

inline const Provider<std::shared_ptr<BackupSettingsService>> backupSettingsServiceProvider{
    "backupSettingsServiceProvider", [](Ref& ref) -> std::shared_ptr<BackupSettingsService> {
        auto http = ref.watch(httpClientProvider);
        const GoogleEndpoints endpoints = ref.watch(googleOAuthConfigProvider).endpoints;
        auto driveClient =
            [http, endpoints](std::shared_ptr<DriveBackupAuth> auth) -> std::shared_ptr<DriveClient> {
            return std::make_shared<GoogleApiDriveClient>([auth] { return auth->accessToken(); }, http,
                                                          endpoints);
        };
        return std::make_shared<DefaultBackupSettingsService>(
            ref.watch(backupControllerProvider), ref.watch(backupStateStoreProvider),
            ref.watch(driveBackupAuthProvider), ref.watch(backupFolderPickerProvider),
            std::make_shared<ContainerDatabaseLifecycle>(ref.container()), driveClient);
    }};

// The last known freshness of the destination; none until checked.
class BackupFreshnessNotifier : public Notifier<std::optional<BackupFreshness>> {
public:
    std::optional<BackupFreshness> build() override { return std::nullopt; }
    void set(BackupFreshness freshness) { setState(freshness); }
};

inline const NotifierProvider<BackupFreshnessNotifier> backupFreshnessProvider{"backupFreshnessProvider"};

} // namespace orvel
