#pragma once

#include "app/features/backup/backup_destination.h"
#include "app/features/backup/backup_feature.h"
#include "app/features/backup/backup_freshness.h"
#include "app/features/backup/backup_service.h"
#include "app/features/backup/backup_state.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace orvel {

// Outcomes of a backup. The two conflicts carry the destination's newest snapshot.
struct BackupNotConfigured {};
struct BackupSucceeded {
    BackupManifest manifest;
};
struct BackupNeedsPull {
    SnapshotRef latest;
};
struct BackupDatasetConflict {
    SnapshotRef latest;
};
using BackupOutcome =
    std::variant<BackupNotConfigured, BackupSucceeded, BackupNeedsPull, BackupDatasetConflict>;

// Closes the live database before a restore replaces its file and lets the app open the new one after.
class BackupDatabaseLifecycle {
public:
    virtual ~BackupDatabaseLifecycle() = default;
    virtual QCoro::Task<void> closeForRestore() = 0;
    virtual void reopenAfterRestore() = 0;
};

// Decides when a snapshot goes to a destination and when one comes back: refuses to overwrite a
// destination that is ahead or holds another dataset, numbers revisions, keeps the newest ten of the
// dataset, and restores with the database closed. Backups and restores run one at a time, in the order
// asked for.
class BackupController {
public:
    static constexpr int retention = 10;

    BackupController(std::shared_ptr<BackupService> service, std::shared_ptr<BackupStateStore> store,
                     QString appVersion, std::function<QString()> newUuid = {});

    QCoro::Task<BackupFreshness> checkFreshness(BackupDestination& destination);
    QCoro::Task<BackupOutcome> backUpNow(BackupDestination& destination);
    QCoro::Task<BackupManifest> restore(BackupDestination& destination, SnapshotRef snapshot,
                                        BackupDatabaseLifecycle& lifecycle);

    // Waits for the backup or restore before it (tests and callers that queue work behind them).
    class Turn;
    QCoro::Task<std::shared_ptr<Turn>> waitTurn();

private:
    QTemporaryDir workFolder(const QString& prefix) const;
    QCoro::Task<BackupOutcome> runBackup(BackupDestination& destination);
    QCoro::Task<BackupManifest> runRestore(BackupDestination& destination, SnapshotRef snapshot,
                                           BackupDatabaseLifecycle& lifecycle);

    std::shared_ptr<BackupService> service_;
    std::shared_ptr<BackupStateStore> store_;
    QString appVersion_;
    std::function<QString()> newUuid_;
    std::shared_ptr<struct BackupQueue> queue_;
};

} // namespace orvel
