#include "app/features/backup/backup_service.h"

#include "app/core/async/background.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/state/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <sqlite3.h>
#include <zip.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orvel {

namespace {

const QString notAnArchive = QStringLiteral("This file is not a valid Orvel backup archive.");

// Removed with everything in it when it goes, however the work ended.
std::unique_ptr<QTemporaryDir> makeTempDir(const QString& prefix) {
    auto dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(prefix + QStringLiteral("XXXXXX")));
    if (!dir->isValid())
        throw std::runtime_error(
            ("Could not create a temporary folder: " + dir->errorString()).toStdString());
    return dir;
}

// Pushes a written file to the disk, so a crash right after cannot leave half of it.
void syncFile(QFile& file) {
    file.flush();
#ifdef Q_OS_UNIX
    ::fsync(file.handle());
#endif
}

void syncPath(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) syncFile(file);
}

// An open archive, discarded (never rewritten) when it goes.
class ZipReader {
public:
    explicit ZipReader(const QString& path) {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!zip_) throw BackupException(notAnArchive);
    }
    ~ZipReader() {
        if (zip_) zip_discard(zip_);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    zip_int64_t count() const { return zip_get_num_entries(zip_, 0); }
    zip_stat_t stat(zip_uint64_t index) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            throw BackupException(notAnArchive);
        return st;
    }
    std::optional<zip_uint64_t> find(const char* name) const {
        const zip_int64_t index = zip_name_locate(zip_, name, 0);
        if (index < 0) return std::nullopt;
        return zip_uint64_t(index);
    }

    // Calls sink with the entry's bytes in chunks; false when the entry cannot be read (bad data, a
    // checksum that does not match, more bytes than the entry declares).
    template <typename Sink> bool read(zip_uint64_t index, Sink&& sink) const {
        const zip_uint64_t declared = stat(index).size;
        zip_file_t* file = zip_fopen_index(zip_, index, 0);
        if (!file) return false;
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        zip_uint64_t total = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            total += zip_uint64_t(n);
            if (total > declared) {
                ok = false;
                break;
            }
            if (!sink(buffer.constData(), qint64(n))) {
                ok = false;
                break;
            }
        }
        zip_fclose(file);
        return ok && total == declared;
    }

    bool readAll(zip_uint64_t index, QByteArray& out) const {
        out.clear();
        return read(index, [&out](const char* data, qint64 n) {
            out.append(data, n);
            return true;
        });
    }

    // Writes the entry to a new file at `path`, flushed; throws with the file's error.
    void extract(zip_uint64_t index, const QString& path, const QString& unreadable) const {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                         .arg(QDir::toNativeSeparators(path), file.errorString())
                                         .toStdString());
        QString writeError;
        const bool ok = read(index, [&](const char* data, qint64 n) {
            if (file.write(data, n) == n) return true;
            writeError = file.errorString();
            return false;
        });
        if (!writeError.isEmpty())
            throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                         .arg(QDir::toNativeSeparators(path), writeError)
                                         .toStdString());
        if (!ok) throw BackupException(unreadable);
        syncFile(file);
    }

private:
    zip_t* zip_ = nullptr;
};

// An entry name that could point anywhere but where it says: absolute, "." or ".." segments, a
// backslash, or a control character.
bool isUnsafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\')) return true;
    for (const QChar c : name)
        if (c.unicode() < 0x20) return true;
    const QStringList segments = name.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& s = segments[i];
        if (s == QLatin1String(".") || s == QLatin1String("..")) return true;
        // Only a folder entry's own name may end with "/".
        if (s.isEmpty() && i + 1 < segments.size()) return true;
    }
    return false;
}

// The archive as a whole: not too many entries, no unsafe names, not too large once expanded.
void checkEntries(const ZipReader& zip) {
    const zip_int64_t count = zip.count();
    if (count < 0) throw BackupException(notAnArchive);
    if (count > BackupService::maxEntries)
        throw BackupException(QStringLiteral("This backup has too many entries to restore safely."));
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_stat_t st = zip.stat(zip_uint64_t(i));
        if (isUnsafeEntryName(QString::fromUtf8(st.name)))
            throw BackupException(QStringLiteral("This backup holds an entry with an unsafe name."));
        total += st.size;
        if (total > zip_uint64_t(BackupService::maxExpandedBytes))
            throw BackupException(QStringLiteral("This backup is too large to restore safely."));
    }
}

// A plain read-only SQLite handle that trusts nothing in the file's schema.
class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const QString& path) {
        const int rc =
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        }
        // Opening is lazy; reading the schema is what finds a file that is not a database.
        if (rc != SQLITE_OK ||
            !query(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"), [](sqlite3_stmt*) {})) {
            sqlite3_close_v2(db_);
            throw BackupException(QStringLiteral("Backup's database is corrupt and can't be opened."));
        }
    }
    ~ReadOnlyDatabase() { sqlite3_close_v2(db_); }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    // Runs the statement, calling onRow for each row; false when it fails.
    template <typename F> bool query(const QString& sql, F&& onRow) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return false;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            onRow(statement);
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
};

std::optional<qint64> countTable(ReadOnlyDatabase& db, const QString& table) {
    std::optional<qint64> count;
    const bool ok = db.query(BackupService::countStatement(table),
                             [&count](sqlite3_stmt* s) { count = sqlite3_column_int64(s, 0); });
    if (!ok) return std::nullopt;
    return count;
}

void checkDatabaseCopy(const QString& path, const BackupManifest& manifest) {
    ReadOnlyDatabase db(path);
    QStringList results;
    const bool ran = db.query(QStringLiteral("PRAGMA integrity_check"), [&results](sqlite3_stmt* s) {
        results << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    if (!ran || results != QStringList{QStringLiteral("ok")})
        throw BackupException(QStringLiteral("Backup's database failed its integrity check."));
    for (const auto& [table, expected] : manifest.rowCounts) {
        const auto counted = countTable(db, table);
        if (!counted)
            throw BackupException(
                QStringLiteral("Backup is missing the '%1' table its manifest lists.").arg(table));
        if (*counted != expected)
            throw BackupException(
                QStringLiteral("Backup looks truncated: '%1' has %2 rows but its manifest expected %3.")
                    .arg(table)
                    .arg(*counted)
                    .arg(expected));
    }
}

// Regular files directly inside the folder, in ascending order of full path.
QStringList imageFiles(const QString& folder) {
    QStringList paths;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries)
        if (info.isFile() && !info.isSymLink()) paths << info.absoluteFilePath();
    std::sort(paths.begin(), paths.end());
    return paths;
}

constexpr zip_uint32_t deflateLevel = 6;

class ZipWriter {
public:
    explicit ZipWriter(const QString& path) {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!zip_) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString text = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                         .arg(QDir::toNativeSeparators(path), text)
                                         .toStdString());
        }
    }
    ~ZipWriter() {
        if (zip_) zip_discard(zip_);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addFile(const QString& name, const QString& path) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Could not read %1: %2")
                                         .arg(QDir::toNativeSeparators(path), probe.errorString())
                                         .toStdString());
        probe.close();
        zip_source_t* source = zip_source_file(zip_, QFile::encodeName(path).constData(), 0, -1);
        add(name, source);
    }
    // The bytes must outlive close().
    void addBytes(const QString& name, const QByteArray& bytes) {
        add(name, zip_source_buffer(zip_, bytes.constData(), zip_uint64_t(bytes.size()), 0));
    }
    void close() {
        if (zip_close(zip_) != 0) fail();
        zip_ = nullptr;
    }

private:
    void add(const QString& name, zip_source_t* source) {
        if (!source) fail();
        const zip_int64_t index =
            zip_file_add(zip_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail();
        }
        const auto i = zip_uint64_t(index);
        // zlib's own default level, as zip(1) uses: libzip's default is the slowest, for a few percent.
        if (zip_set_file_compression(zip_, i, ZIP_CM_DEFLATE, deflateLevel) != 0 ||
            zip_file_set_external_attributes(zip_, i, 0, ZIP_OPSYS_UNIX, (0100000u | 0644u) << 16) != 0 ||
            zip_file_set_mtime(zip_, i, std::time(nullptr), 0) != 0)
            fail();
    }
    [[noreturn]] void fail() {
        throw std::runtime_error(QStringLiteral("Could not write the backup archive: %1")
                                     .arg(QString::fromUtf8(zip_strerror(zip_)))
                                     .toStdString());
    }

    zip_t* zip_ = nullptr;
};

QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const BackupException& e) {
        return e.message();
    } catch (...) {
        return exceptionMessage(error);
    }
}

} // namespace

BackupService::BackupService(std::shared_ptr<AppDatabase> database, QString appDataDirectory)
    : database_(std::move(database)), appDataDirectory_(std::move(appDataDirectory)) {}

QString BackupService::countStatement(const QString& table) {
    QString quoted = table;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("SELECT COUNT(*) AS c FROM \"%1\"").arg(quoted);
}

BackupRowCounts BackupService::countRows(const QString& path, const QStringList& tables) {
    ReadOnlyDatabase db(path);
    BackupRowCounts counts;
    for (const QString& table : tables) {
        const auto count = countTable(db, table);
        if (!count) throw std::runtime_error(("Could not count the rows of " + table).toStdString());
        counts.emplace_back(table, *count);
    }
    return counts;
}

void BackupService::writeArchive(const QString& outputPath, const QString& databaseCopy,
                                 const QString& appDataDirectory, const BackupManifest& manifest) {
    const QByteArray manifestBytes = manifest.encode();
    ZipWriter zip(outputPath);
    zip.addFile(QString::fromLatin1(databaseEntry), databaseCopy);
    for (const char* folder : {noteImagesFolder, articleImagesFolder}) {
        const QString name = QString::fromLatin1(folder);
        for (const QString& path : imageFiles(QDir(appDataDirectory).filePath(name)))
            zip.addFile(name + u'/' + QFileInfo(path).fileName(), path);
    }
    zip.addBytes(QString::fromLatin1(manifestEntry), manifestBytes);
    zip.close();
    syncPath(outputPath);
}

QCoro::Task<BackupManifest> BackupService::createSnapshot(QDateTime createdAt, BackupIdentity identity,
                                                          QString outputPath) {
    const auto folder = makeTempDir(QStringLiteral("orvel-snapshot-create-"));
    const QString copy = folder->filePath(QString::fromLatin1(databaseEntry));
    // A consistent, compacted copy without closing the database; the path is a bound value, so no
    // character of it can change the statement.
    auto vacuum = [copy](SqlConnection& c) { c.execute(QStringLiteral("VACUUM INTO ?"), {SqlValue(copy)}); };
    co_await database_->run(std::move(vacuum));

    QStringList tables;
    for (const TableBase* table : database_->allTables())
        tables << table->actualTableName();
    // Counted on the copy: a write landing after it must not make the snapshot fail its own check.
    auto count = [copy, tables] { return countRows(copy, tables); };
    BackupRowCounts counts = co_await runInBackground(std::move(count));

    BackupManifest manifest;
    manifest.schemaVersion = AppDatabase::schemaVersion;
    manifest.appVersion = identity.appVersion;
    manifest.datasetId = identity.datasetId;
    manifest.revision = identity.revision;
    manifest.deviceId = identity.deviceId;
    manifest.deviceName = identity.deviceName;
    manifest.createdAt = createdAt.toUTC();
    manifest.rowCounts = std::move(counts);

    auto write = [outputPath, copy, directory = appDataDirectory_, manifest] {
        writeArchive(outputPath, copy, directory, manifest);
        return validateArchive(outputPath);
    };
    BackupManifest validated = co_await runInBackground(std::move(write));
    co_return validated;
}

BackupManifest BackupService::validateArchive(const QString& archivePath) {
    ZipReader zip(archivePath);
    checkEntries(zip);

    const auto manifestIndex = zip.find(manifestEntry);
    if (!manifestIndex)
        throw BackupException(QStringLiteral("This file is not an Orvel backup (no manifest)."));
    QByteArray manifestBytes;
    if (zip.stat(*manifestIndex).size > zip_uint64_t(maxManifestBytes) ||
        !zip.readAll(*manifestIndex, manifestBytes))
        throw BackupException(QStringLiteral("Backup's manifest could not be read."));
    BackupManifest manifest;
    try {
        manifest = BackupManifest::decode(manifestBytes);
    } catch (const BackupManifestFormatError& e) {
        throw BackupException(QStringLiteral("Backup's manifest is invalid: ") + e.message());
    }
    if (manifest.schemaVersion > AppDatabase::schemaVersion)
        throw BackupException(
            QStringLiteral("This backup was made by a newer version of Orvel (data format %1, this "
                           "app supports %2). Update Orvel, then restore again.")
                .arg(manifest.schemaVersion)
                .arg(AppDatabase::schemaVersion));

    const auto databaseIndex = zip.find(databaseEntry);
    if (!databaseIndex) throw BackupException(QStringLiteral("Backup is missing its database."));
    const auto folder = makeTempDir(QStringLiteral("orvel-snapshot-verify-"));
    const QString copy = folder->filePath(QString::fromLatin1(databaseEntry));
    zip.extract(*databaseIndex, copy, QStringLiteral("Backup's database could not be read."));
    checkDatabaseCopy(copy, manifest);
    return manifest;
}

QCoro::Task<BackupManifest> BackupService::readAndValidate(QString archivePath) {
    auto validate = [archivePath] { return validateArchive(archivePath); };
    BackupManifest manifest = co_await runInBackground(std::move(validate));
    co_return manifest;
}

QCoro::Task<BackupManifest> BackupService::restoreInto(QString appDataDirectory, QString archivePath) {
    const qint64 now = clockNow().toMSecsSinceEpoch() * 1000;
    auto restore = [appDataDirectory, archivePath, now] {
        return restoreArchive(appDataDirectory, archivePath, now);
    };
    BackupManifest manifest = co_await runInBackground(std::move(restore));
    co_return manifest;
}

BackupManifest BackupService::restoreArchive(const QString& appDataDirectory, const QString& archivePath,
                                             qint64 nowMicros) {
    const BackupManifest manifest = validateArchive(archivePath);
    ZipReader zip(archivePath);

    const QDir dir(appDataDirectory);
    const QString suffix = QStringLiteral(".restore-backup-%1").arg(nowMicros);
    const QString database = dir.filePath(QString::fromLatin1(databaseEntry));
    const QStringList folders{QString::fromLatin1(noteImagesFolder),
                              QString::fromLatin1(articleImagesFolder)};
    // The database moves aside with its journals: a journal of the old file holds data of its own until
    // the restore has succeeded.
    const QStringList databaseFiles{database, database + QStringLiteral("-wal"),
                                    database + QStringLiteral("-shm"), database + QStringLiteral("-journal")};
    QStringList movedFiles;
    QStringList movedFolders;

    const auto rename = [](const QString& from, const QString& to) {
        if (!QFile::rename(from, to))
            throw std::runtime_error(
                QStringLiteral("Could not move %1 aside.").arg(QDir::toNativeSeparators(from)).toStdString());
    };

    try {
        for (const QString& path : databaseFiles) {
            if (!QFileInfo::exists(path)) continue;
            rename(path, path + suffix);
            movedFiles << path;
        }
        for (const QString& name : folders) {
            const QString path = dir.filePath(name);
            if (QFileInfo(path).isDir()) {
                rename(path, path + suffix);
                movedFolders << name;
            }
        }

        zip.extract(*zip.find(databaseEntry), database,
                    QStringLiteral("Backup's database could not be read."));
        // No journal of the old database may be applied to the new file.
        for (const char* journal : {"-wal", "-shm", "-journal"})
            QFile::remove(database + QLatin1String(journal));

        const zip_int64_t count = zip.count();
        for (const QString& name : folders) {
            const QString folder = dir.filePath(name);
            if (!QDir().mkpath(folder))
                throw std::runtime_error(QStringLiteral("Could not create %1.")
                                             .arg(QDir::toNativeSeparators(folder))
                                             .toStdString());
            const QString prefix = name + u'/';
            for (zip_int64_t i = 0; i < count; ++i) {
                const QString entry = QString::fromUtf8(zip.stat(zip_uint64_t(i)).name);
                if (!entry.startsWith(prefix) || entry.endsWith(u'/')) continue;
                // Deeper paths are flattened to their last segment, which is never "." or "..".
                const QString base = entry.section(u'/', -1);
                if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) continue;
                zip.extract(zip_uint64_t(i), QDir(folder).filePath(base),
                            QStringLiteral("Backup's image %1 could not be read.").arg(entry));
            }
        }

        for (const QString& path : movedFiles)
            QFile::remove(path + suffix);
        for (const QString& name : movedFolders)
            QDir(dir.filePath(name) + suffix).removeRecursively();
        return manifest;
    } catch (...) {
        const QString cause = errorText(std::current_exception());
        for (const QString& path : databaseFiles)
            QFile::remove(path);
        for (const QString& name : folders) {
            const QString path = dir.filePath(name);
            if (QFileInfo(path).isDir()) QDir(path).removeRecursively();
        }
        for (const QString& path : movedFiles)
            rename(path + suffix, path);
        for (const QString& name : movedFolders)
            rename(dir.filePath(name) + suffix, dir.filePath(name));
        throw BackupException(QStringLiteral("Restore failed and was rolled back: ") + cause);
    }
}

} // namespace orvel
