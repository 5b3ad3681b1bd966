#pragma once

#include "app/core/database/app_database.h"
#include "app/features/backup/backup_manifest.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Snapshot archives: a zip of "orvel.sqlite", the note and article images and "manifest.json". Writes
// one, checks one as hostile input, and replaces the local data with one (rolling back on any failure,
// a crash included: see RestoreSwap). Archives are files, streamed in and out, never held whole in
// memory; zip and file work runs on a pool thread and the database copy on the database's worker.
// Working copies live in the work directory (in the app's cache folder), which start-up empties.
class BackupService {
public:
    static constexpr const char* databaseEntry = "orvel.sqlite";
    static constexpr const char* manifestEntry = "manifest.json";
    static constexpr const char* noteImagesFolder = "note-images";
    static constexpr const char* articleImagesFolder = "article-images";
    // An archive beyond these is refused before anything is written.
    static constexpr qint64 maxExpandedBytes = qint64(4) * 1024 * 1024 * 1024;
    static constexpr qint64 maxEntries = 200000;
    static constexpr qint64 maxManifestBytes = 4 * 1024 * 1024;
    // An entry that claims to expand beyond this many times its compressed size is refused.
    static constexpr qint64 maxExpansionRatio = 1000;
    // Checking an archive's database stops after this long.
    static constexpr std::chrono::milliseconds validationTimeLimit{std::chrono::minutes(5)};

    BackupService(std::shared_ptr<AppDatabase> database, QString appDataDirectory, QString workDirectory);

    // Writes a snapshot of the live data to `outputPath` and returns its manifest once the written
    // archive has passed readAndValidate.
    QCoro::Task<BackupManifest> createSnapshot(QDateTime createdAt, BackupIdentity identity,
                                               QString outputPath);
    // The archive's manifest after every check has passed; throws BackupException.
    QCoro::Task<BackupManifest> readAndValidate(QString archivePath);
    // Replaces the database and image folders under `appDataDirectory` with the archive's. The database
    // must be closed. Throws BackupException; on failure the previous data is back in place.
    QCoro::Task<BackupManifest> restoreInto(QString appDataDirectory, QString archivePath);

    // The same checks and restore, synchronously, for a pool thread.
    static BackupManifest validateArchive(const QString& archivePath, const QString& workDirectory,
                                          std::chrono::milliseconds timeLimit = validationTimeLimit);
    static BackupManifest restoreArchive(const QString& appDataDirectory, const QString& archivePath,
                                         const QString& workDirectory, qint64 nowMicros);
    // Writes the archive of a database copy and the image folders (entries in archive order).
    static void writeArchive(const QString& outputPath, const QString& databaseCopy,
                             const QString& appDataDirectory, const BackupManifest& manifest);
    // Counts every table of `tables` in the database file at `path` (read-only, plain SQLite).
    static BackupRowCounts countRows(const QString& path, const QStringList& tables);
    // "SELECT COUNT(*) AS c FROM" the table, its name quoted as an identifier.
    static QString countStatement(const QString& table);

    const QString& appDataDirectory() const { return appDataDirectory_; }
    const QString& workDirectory() const { return workDirectory_; }

private:
    std::shared_ptr<AppDatabase> database_;
    QString appDataDirectory_;
    QString workDirectory_;
};

} // namespace orvel
