#include "app/features/backup/backup_settings_service.h"

#include "app/features/backup/local_folder_destination.h"

namespace orvel {

QCoro::Task<std::optional<QString>> ChooserFolderPicker::chooseFolder() {
    FileChooserRequest request;
    request.mode = FileChooserMode::folder;
    request.title = QStringLiteral("Choose a backup folder");
    QCoro::Task<std::optional<QString>> choosing = chooser_(std::move(request));
    std::optional<QString> chosen = co_await std::move(choosing);
    co_return chosen;
}

DefaultBackupSettingsService::DefaultBackupSettingsService(std::shared_ptr<BackupController> controller,
                                                           std::shared_ptr<BackupStateStore> store,
                                                           std::shared_ptr<DriveBackupAuth> driveAuth,
                                                           std::shared_ptr<BackupFolderPicker> picker,
                                                           std::shared_ptr<BackupDatabaseLifecycle> lifecycle,
                                                           DriveClientFactory driveClient)
    : controller_(std::move(controller)), store_(std::move(store)), driveAuth_(std::move(driveAuth)),
      picker_(std::move(picker)), lifecycle_(std::move(lifecycle)), driveClient_(std::move(driveClient)) {}

QCoro::Task<BackupState> DefaultBackupSettingsService::loadState() {
    co_return store_->load();
}

QCoro::Task<std::shared_ptr<BackupDestination>> DefaultBackupSettingsService::resolveDestination() {
    const BackupState state = store_->load();
    std::shared_ptr<BackupDestination> destination;
    if (state.destinationKind == BackupDestinationKind::folder && state.folderPath &&
        !state.folderPath->isEmpty())
        destination = std::make_shared<LocalFolderBackupDestination>(*state.folderPath);
    if (state.destinationKind == BackupDestinationKind::drive && co_await driveAuth_->isConnected())
        destination = std::make_shared<GoogleDriveBackupDestination>(driveClient_(driveAuth_));
    co_return destination;
}

QCoro::Task<BackupFreshness> DefaultBackupSettingsService::checkFreshness() {
    const auto destination = co_await resolveDestination();
    if (!destination) co_return BackupFreshness::empty;
    const auto controller = controller_;
    const BackupFreshness freshness = co_await controller->checkFreshness(*destination);
    co_return freshness;
}

QCoro::Task<BackupOutcome> DefaultBackupSettingsService::backUpNow() {
    const auto destination = co_await resolveDestination();
    if (!destination) co_return BackupNotConfigured{};
    const auto controller = controller_;
    BackupOutcome outcome = co_await controller->backUpNow(*destination);
    co_return outcome;
}

QCoro::Task<std::vector<SnapshotRef>> DefaultBackupSettingsService::listSnapshots() {
    const auto destination = co_await resolveDestination();
    if (!destination) co_return std::vector<SnapshotRef>{};
    std::vector<SnapshotRef> snapshots = co_await destination->listSnapshots();
    co_return snapshots;
}

QCoro::Task<BackupManifest> DefaultBackupSettingsService::restore(SnapshotRef snapshot) {
    const auto destination = co_await resolveDestination();
    if (!destination) throw BackupException(QStringLiteral("No backup destination is configured."));
    const auto controller = controller_;
    const auto lifecycle = lifecycle_;
    BackupManifest manifest = co_await controller->restore(*destination, std::move(snapshot), *lifecycle);
    co_return manifest;
}

QCoro::Task<bool> DefaultBackupSettingsService::connectDrive() {
    const auto auth = driveAuth_;
    if (!co_await auth->connect()) co_return false;
    BackupState state = store_->load();
    state.destinationKind = BackupDestinationKind::drive;
    store_->save(state);
    co_return true;
}

QCoro::Task<std::optional<QString>> DefaultBackupSettingsService::chooseFolder() {
    const auto picker = picker_;
    const std::optional<QString> chosen = co_await picker->chooseFolder();
    if (!chosen || chosen->isEmpty()) co_return std::nullopt;
    BackupState state = store_->load();
    state.destinationKind = BackupDestinationKind::folder;
    state.folderPath = *chosen;
    store_->save(state);
    co_return chosen;
}

QCoro::Task<void> DefaultBackupSettingsService::setAutomatic(bool enabled) {
    BackupState state = store_->load();
    state.automaticEnabled = enabled;
    store_->save(state);
    co_return;
}

QCoro::Task<void> ContainerDatabaseLifecycle::closeForRestore() {
    const auto database = container_.read(appDatabaseProvider);
    co_await database->close();
}

void ContainerDatabaseLifecycle::reopenAfterRestore() {
    container_.invalidate(appDatabaseProvider);
}

} // namespace orvel
