#include "app/features/backup/backup_settings_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/time/local_day.h"

#include <QDebug>
#include <QLocale>
#include <QLoggingCategory>
#include <QUrl>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcBackup, "orvel.backup")
} // namespace

namespace {
// The locale's abbreviated month-day-year date and its hour and minute.
QString dateAndTime(const QDateTime& utc) {
    const QDateTime local = utc.toLocalTime();
    const QLocale locale;
    return local.toString(QStringLiteral("MMM d, yyyy")) + u' ' +
           locale.toString(localTimeOfDay(utc), QLocale::ShortFormat);
}
} // namespace

QString lastBackupLine(const std::optional<QDateTime>& lastBackupAt) {
    return lastBackupAt ? QStringLiteral("Last backup ") + dateAndTime(*lastBackupAt)
                        : QStringLiteral("No backups yet");
}

QString snapshotTitle(const SnapshotRef& snapshot) {
    return QStringLiteral("Revision %1 · %2").arg(snapshot.revision).arg(dateAndTime(snapshot.createdAt));
}

QString freshnessWarning(std::optional<BackupFreshness> freshness) {
    if (freshness == BackupFreshness::destinationAhead)
        return QStringLiteral(
            "A newer backup exists at the destination. Restore it before editing on this device, or "
            "your changes may be overwritten.");
    if (freshness == BackupFreshness::differentDataset)
        return QStringLiteral("The destination holds a different dataset. Restore it or choose another "
                              "folder before backing up.");
    return {};
}

BackupSettingsModel::BackupSettingsModel(QObject* parent) : ViewModel(parent) {}

BackupSettingsModel::~BackupSettingsModel() {
    *alive_ = false;
}

QString BackupSettingsModel::kind() const {
    if (!state_ || !state_->destinationKind) return {};
    return *state_->destinationKind == BackupDestinationKind::folder ? QStringLiteral("folder")
                                                                     : QStringLiteral("drive");
}

QVariantList BackupSettingsModel::snapshots() const {
    QVariantList rows;
    for (const SnapshotRef& s : snapshots_)
        rows << QVariantMap{{QStringLiteral("title"), snapshotTitle(s)},
                            {QStringLiteral("subtitle"), QStringLiteral("Device ") + s.deviceId},
                            {QStringLiteral("revision"), s.revision}};
    return rows;
}

void BackupSettingsModel::bind(ProviderContainer& /*container*/) {
    watch(backupFreshnessProvider, [this](const std::optional<BackupFreshness>& freshness) {
        freshness_ = freshness;
        emit changed();
    });
    start(reload(), QStringLiteral("Loading the backup settings"));
}

void BackupSettingsModel::start(QCoro::Task<void> task, const QString& what) {
    ++running_;
    auto tracked = [](QCoro::Task<void> inner, BackupSettingsModel* self,
                      std::shared_ptr<bool> alive) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await std::move(inner);
        } catch (...) {
            failure = std::current_exception();
        }
        if (*alive && --self->running_ == 0) {
            auto waiters = std::exchange(self->idleWaiters_, {});
            for (auto& w : waiters)
                w.resolve(true);
        }
        if (failure) std::rethrow_exception(failure);
    };
    runDetached(tracked(std::move(task), this, alive_), what);
}

QCoro::Task<void> BackupSettingsModel::settled() {
    if (running_ == 0) co_return;
    engine::Completion<bool> idle;
    idleWaiters_.push_back(idle);
    co_await idle;
}

void BackupSettingsModel::notice(const QString& text) {
    if (messenger_) messenger_->showSelfDismissing(text, {}, 4000);
}

QCoro::Task<void> BackupSettingsModel::reload() {
    const auto service = container().read(backupSettingsServiceProvider);
    const auto alive = alive_;
    BackupState state = co_await service->loadState();
    if (!*alive) co_return;
    state_ = std::move(state);
    emit changed();
}

QCoro::Task<void> BackupSettingsModel::run(QCoro::Task<void> action) {
    const auto alive = alive_;
    busy_ = true;
    emit changed();
    std::exception_ptr failure;
    try {
        co_await std::move(action);
    } catch (...) {
        failure = std::current_exception();
    }
    if (*alive) {
        busy_ = false;
        emit changed();
    }
    if (failure) std::rethrow_exception(failure);
}

void BackupSettingsModel::chooseFolder() {
    start(run(doChooseFolder()), QStringLiteral("Choosing a backup folder"));
}

QCoro::Task<void> BackupSettingsModel::doChooseFolder() {
    const auto service = container().read(backupSettingsServiceProvider);
    const auto alive = alive_;
    const std::optional<QString> chosen = co_await service->chooseFolder();
    if (chosen && *alive) co_await reload();
}

void BackupSettingsModel::connectDrive() {
    start(run(doConnectDrive()), QStringLiteral("Connecting Google Drive"));
}

QCoro::Task<void> BackupSettingsModel::doConnectDrive() {
    const auto service = container().read(backupSettingsServiceProvider);
    const auto alive = alive_;
    bool connected = false;
    std::optional<QString> failure;
    try {
        connected = co_await service->connectDrive();
    } catch (const DriveBackupAuthException& e) {
        qCDebug(lcBackup).noquote() << "Drive connect failed:" << e.message();
        failure = e.message();
    } catch (...) {
        qCDebug(lcBackup).noquote() << "Drive connect failed:" << exceptionDetails(std::current_exception());
        failure = QStringLiteral("Couldn't connect Google Drive.");
    }
    if (!*alive) co_return;
    if (failure) {
        notice(*failure);
    } else if (connected) {
        notice(QStringLiteral("Connected Google Drive."));
        co_await reload();
    }
}

void BackupSettingsModel::setAutomatic(bool enabled) {
    start(run(doSetAutomatic(enabled)), QStringLiteral("Switching automatic backups"));
}

QCoro::Task<void> BackupSettingsModel::doSetAutomatic(bool enabled) {
    const auto service = container().read(backupSettingsServiceProvider);
    co_await service->setAutomatic(enabled);
    co_await reload();
}

void BackupSettingsModel::backUpNow() {
    start(run(doBackUp()), QStringLiteral("Backing up"));
}

QCoro::Task<void> BackupSettingsModel::doBackUp() {
    const auto controller = container().read(backupSyncControllerProvider);
    const auto alive = alive_;
    const BackupOutcome outcome = co_await controller->backUpNow();
    if (!*alive) co_return;
    if (std::holds_alternative<BackupSucceeded>(outcome)) {
        notice(QStringLiteral("Backed up successfully."));
        co_await reload();
    } else if (std::holds_alternative<BackupNeedsPull>(outcome)) {
        notice(QStringLiteral(
            "The destination has a newer backup. Restore it before backing up from this device."));
    } else if (std::holds_alternative<BackupDatasetConflict>(outcome)) {
        notice(
            QStringLiteral("The destination holds a different dataset. Restore or choose another folder."));
    } else {
        notice(kind() == QLatin1String("drive")
                   ? QStringLiteral("Google Drive isn’t connected. Reconnect it above.")
                   : QStringLiteral("Choose a backup destination first."));
    }
}

void BackupSettingsModel::openRestore() {
    start(doOpenRestore(), QStringLiteral("Listing the backups"));
}

QCoro::Task<void> BackupSettingsModel::doOpenRestore() {
    const auto service = container().read(backupSettingsServiceProvider);
    const auto alive = alive_;
    std::vector<SnapshotRef> snapshots = co_await service->listSnapshots();
    if (!*alive) co_return;
    if (snapshots.empty()) {
        notice(QStringLiteral("No snapshots found at the destination."));
        co_return;
    }
    snapshots_ = std::move(snapshots);
    emit snapshotsChanged();
    emit pickerRequested();
}

void BackupSettingsModel::restore(int index) {
    if (index < 0 || index >= int(snapshots_.size())) return;
    start(run(doRestore(snapshots_[std::size_t(index)])), QStringLiteral("Restoring a backup"));
}

QCoro::Task<void> BackupSettingsModel::doRestore(SnapshotRef snapshot) {
    const auto controller = container().read(backupSyncControllerProvider);
    const auto alive = alive_;
    const BackupManifest manifest = co_await controller->restore(std::move(snapshot));
    if (!*alive) co_return;
    notice(QStringLiteral("Restored backup from %1.").arg(manifest.deviceName));
    co_await reload();
}

} // namespace orvel
