#pragma once

#include "app/features/backup/backup_manifest.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// A snapshot as a destination lists it, read from its file name. `id` is the destination's own handle:
// a file path for a folder, a file id for Google Drive.
struct SnapshotRef {
    QString id;
    QString datasetId;
    qint64 revision = 0;
    QString deviceId;
    QDateTime createdAt; // UTC, milliseconds

    bool operator==(const SnapshotRef&) const = default;
};

// orvel__<datasetId>__r<revision>__d<deviceId>__t<UTC ms>.orvelbak
namespace BackupFileName {
QString format(const BackupManifest& manifest);
// The snapshot this name stands for, with `handle` as its id, or none when the name is not one of ours.
std::optional<SnapshotRef> tryParse(const QString& name, const QString& handle);
} // namespace BackupFileName

// Newest first: revision descending, then creation time descending.
void sortNewestFirst(std::vector<SnapshotRef>& snapshots);

// Where snapshots are kept. Archives travel as files, so a large one is never held in memory.
class BackupDestination {
public:
    virtual ~BackupDestination() = default;

    // Whether the destination can be used now.
    virtual QCoro::Task<bool> isReady() = 0;
    // Every snapshot there, newest first.
    virtual QCoro::Task<std::vector<SnapshotRef>> listSnapshots() = 0;
    QCoro::Task<std::optional<SnapshotRef>> latestSnapshot();
    // Stores the archive at `archivePath` under `name`.
    virtual QCoro::Task<void> upload(QString name, QString archivePath) = 0;
    // Writes the snapshot's archive to `targetPath`.
    virtual QCoro::Task<void> download(SnapshotRef snapshot, QString targetPath) = 0;
    virtual QCoro::Task<void> remove(SnapshotRef snapshot) = 0;
};

} // namespace orvel
