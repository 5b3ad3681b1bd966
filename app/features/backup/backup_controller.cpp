#include "app/features/backup/backup_controller.h"

#include "app/core/state/clock.h"
#include "engine/completion.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace orvel {

// Who runs next: a backup or restore waits for the one before it to end.
struct BackupQueue {
    bool busy = false;
    std::deque<engine::Completion<bool>> waiting;
};

class BackupController::Turn {
public:
    explicit Turn(std::shared_ptr<BackupQueue> queue) : queue_(std::move(queue)) {}
    ~Turn() {
        if (queue_->waiting.empty()) {
            queue_->busy = false;
            return;
        }
        auto next = queue_->waiting.front();
        queue_->waiting.pop_front();
        next.resolve(true);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    std::shared_ptr<BackupQueue> queue_;
};

BackupController::BackupController(std::shared_ptr<BackupService> service,
                                   std::shared_ptr<BackupStateStore> store, QString appVersion,
                                   std::function<QString()> newUuid)
    : service_(std::move(service)), store_(std::move(store)), appVersion_(std::move(appVersion)),
      newUuid_(std::move(newUuid)), queue_(std::make_shared<BackupQueue>()) {
    if (!newUuid_) newUuid_ = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

// A folder of its own in the service's work directory (in the app's cache folder): removed when done,
// and by the next start when a crash came first.
QTemporaryDir BackupController::workFolder(const QString& prefix) const {
    QDir().mkpath(service_->workDirectory());
    return QTemporaryDir(QDir(service_->workDirectory()).filePath(prefix + QStringLiteral("XXXXXX")));
}

QCoro::Task<std::shared_ptr<BackupController::Turn>> BackupController::waitTurn() {
    if (queue_->busy) {
        engine::Completion<bool> turn;
        queue_->waiting.push_back(turn);
        co_await turn;
    }
    queue_->busy = true;
    co_return std::make_shared<Turn>(queue_);
}

QCoro::Task<BackupFreshness> BackupController::checkFreshness(BackupDestination& destination) {
    const BackupState state = store_->load();
    const std::optional<SnapshotRef> latest = co_await destination.latestSnapshot();
    co_return BackupFreshnessGuard::evaluate(latest, state.datasetId, state.lastRevision);
}

QCoro::Task<BackupOutcome> BackupController::backUpNow(BackupDestination& destination) {
    const std::shared_ptr<Turn> turn = co_await waitTurn();
    BackupOutcome outcome = co_await runBackup(destination);
    co_return outcome;
}

QCoro::Task<BackupOutcome> BackupController::runBackup(BackupDestination& destination) {
    if (!co_await destination.isReady()) co_return BackupNotConfigured{};
    BackupState state = store_->load();
    const std::optional<SnapshotRef> latest = co_await destination.latestSnapshot();
    switch (BackupFreshnessGuard::evaluate(latest, state.datasetId, state.lastRevision)) {
    case BackupFreshness::destinationAhead:
        co_return BackupNeedsPull{*latest};
    case BackupFreshness::differentDataset:
        co_return BackupDatasetConflict{*latest};
    case BackupFreshness::empty:
    case BackupFreshness::upToDate:
        break;
    }

    const QString datasetId = state.datasetId.value_or(newUuid_());
    const qint64 revision = std::max(state.lastRevision, latest ? latest->revision : 0) + 1;
    const QDateTime createdAt = clockNow().toUTC();

    QTemporaryDir folder = workFolder(QStringLiteral("orvel-backup-upload-"));
    if (!folder.isValid()) throw std::runtime_error("Could not create a temporary folder for the backup.");
    const QString archive = folder.filePath(QStringLiteral("snapshot.orvelbak"));
    BackupIdentity identity{appVersion_, datasetId, revision, state.deviceId, state.deviceName};
    const BackupManifest manifest = co_await service_->createSnapshot(createdAt, identity, archive);
    co_await destination.upload(BackupFileName::format(manifest), archive);

    // Keep the newest of this dataset; other datasets are never touched.
    const std::vector<SnapshotRef> all = co_await destination.listSnapshots();
    int kept = 0;
    for (const SnapshotRef& snapshot : all) {
        if (snapshot.datasetId != datasetId) continue;
        if (++kept > retention) co_await destination.remove(snapshot);
    }

    state.datasetId = datasetId;
    state.lastRevision = revision;
    state.lastBackupAt = createdAt;
    store_->save(state);
    co_return BackupSucceeded{manifest};
}

QCoro::Task<BackupManifest> BackupController::restore(BackupDestination& destination, SnapshotRef snapshot,
                                                      BackupDatabaseLifecycle& lifecycle) {
    const std::shared_ptr<Turn> turn = co_await waitTurn();
    BackupManifest manifest = co_await runRestore(destination, std::move(snapshot), lifecycle);
    co_return manifest;
}

QCoro::Task<BackupManifest> BackupController::runRestore(BackupDestination& destination, SnapshotRef snapshot,
                                                         BackupDatabaseLifecycle& lifecycle) {
    QTemporaryDir folder = workFolder(QStringLiteral("orvel-backup-download-"));
    if (!folder.isValid()) throw std::runtime_error("Could not create a temporary folder for the restore.");
    const QString archive = folder.filePath(QStringLiteral("snapshot.orvelbak"));
    co_await destination.download(snapshot, archive);
    // A bad snapshot stops here, with the database still open.
    co_await service_->readAndValidate(archive);

    co_await lifecycle.closeForRestore();
    std::exception_ptr failure;
    BackupManifest manifest;
    try {
        manifest = co_await service_->restoreInto(service_->appDataDirectory(), archive);
    } catch (...) {
        failure = std::current_exception();
    }
    lifecycle.reopenAfterRestore();
    if (failure) std::rethrow_exception(failure);

    BackupState state = store_->load();
    state.datasetId = manifest.datasetId;
    state.lastRevision = manifest.revision;
    state.lastBackupAt = manifest.createdAt;
    store_->save(state);
    co_return manifest;
}

} // namespace orvel
