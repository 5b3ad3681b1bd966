#pragma once

#include "app/features/backup/backup_destination.h"

namespace orvel {

// Snapshots as files in a folder the user chose; a snapshot's id is its full path.
class LocalFolderBackupDestination final : public BackupDestination {
public:
    explicit LocalFolderBackupDestination(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    QCoro::Task<bool> isReady() override;
    QCoro::Task<std::vector<SnapshotRef>> listSnapshots() override;
    QCoro::Task<void> upload(QString name, QString archivePath) override;
    QCoro::Task<void> download(SnapshotRef snapshot, QString targetPath) override;
    QCoro::Task<void> remove(SnapshotRef snapshot) override;

private:
    QString path_;
};

} // namespace orvel
