#include "app/features/backup/backup_service.h"

#include "app/core/async/background.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/schema.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/state/clock.h"
#include "app/features/backup/restore_swap.h"
#include "app/features/backup/zip_library.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <sqlite3.h>
#include <zlib.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orvel {

namespace {

const QString notAnArchive = QStringLiteral("This file is not a valid Orvel backup archive.");

// Removed with everything in it when it goes, however the work ended; what a crash leaves in the work
// directory goes at the next start.
std::unique_ptr<QTemporaryDir> makeTempDir(const QString& workDirectory, const QString& prefix) {
    QDir().mkpath(workDirectory);
    auto dir =
        std::make_unique<QTemporaryDir>(QDir(workDirectory).filePath(prefix + QStringLiteral("XXXXXX")));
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
    explicit ZipReader(const QString& path) : api_(zipFunctions()) {
        int error = 0;
        zip_ = api_.open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!zip_) throw BackupException(notAnArchive);
    }
    ~ZipReader() {
        if (zip_) api_.discard(zip_);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    zip_int64_t count() const { return api_.getNumEntries(zip_, 0); }
    zip_stat_t stat(zip_uint64_t index) const {
        zip_stat_t st;
        api_.statInit(&st);
        // The name as stored: libzip would read a name that is not UTF-8 as CP437 and turn its control
        // bytes into symbols.
        if (api_.statIndex(zip_, index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            throw BackupException(notAnArchive);
        return st;
    }
    std::optional<zip_uint64_t> find(const char* name) const {
        const zip_int64_t index = api_.nameLocate(zip_, name, 0);
        if (index < 0) return std::nullopt;
        return zip_uint64_t(index);
    }

    // Calls sink with the entry's bytes in chunks; false when the entry cannot be read (bad data, a
    // checksum that does not match, more bytes than the entry declares).
    template <typename Sink> bool read(zip_uint64_t index, Sink&& sink) const {
        const zip_uint64_t declared = stat(index).size;
        zip_file_t* file = api_.fopenIndex(zip_, index, 0);
        if (!file) return false;
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        zip_uint64_t total = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t n = api_.fread(file, buffer.data(), zip_uint64_t(buffer.size()));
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
        api_.fclose(file);
        return ok && total == declared;
    }

    bool readAll(zip_uint64_t index, QByteArray& out) const {
        out.clear();
        return read(index, [&out](const char* data, qint64 n) {
            out.append(data, n);
            return true;
        });
    }

    // Writes the entry to a new file at `path` and describes what was written; throws with the file's
    // error. The caller flushes.
    SwapFile extract(zip_uint64_t index, const QString& path, const QString& unreadable) const {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                         .arg(QDir::toNativeSeparators(path), file.errorString())
                                         .toStdString());
        QString writeError;
        SwapFile written;
        uLong crc = crc32(0L, Z_NULL, 0);
        const bool ok = read(index, [&](const char* data, qint64 n) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(n));
            written.size += n;
            if (file.write(data, n) == n) return true;
            writeError = file.errorString();
            return false;
        });
        if (ok && !file.flush()) writeError = file.errorString();
        if (!writeError.isEmpty())
            throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                         .arg(QDir::toNativeSeparators(path), writeError)
                                         .toStdString());
        if (!ok) throw BackupException(unreadable);
        written.crc = quint32(crc);
        return written;
    }

private:
    const OrvelZipFunctions& api_;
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

// A stored name that is UTF-8 through and through.
std::optional<QString> utf8Name(const char* raw) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = decoder(QByteArrayView(raw));
    if (decoder.hasError()) return std::nullopt;
    return name;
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
        const std::optional<QString> name = utf8Name(st.name);
        if (!name || isUnsafeEntryName(*name))
            throw BackupException(QStringLiteral("This backup holds an entry with an unsafe name."));
        // Deflate itself stays near 1,000 to 1; more is a bomb, refused before a byte is written.
        const bool compressed = (st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_COMP_METHOD) &&
                                st.comp_method != ZIP_CM_STORE;
        if (compressed && st.size > zip_uint64_t(BackupService::maxExpansionRatio) *
                                        std::max<zip_uint64_t>(st.comp_size, 1))
            throw BackupException(
                QStringLiteral("This backup holds an entry that expands far beyond its size, so it can't be "
                               "restored safely."));
        total += st.size;
        if (total > zip_uint64_t(BackupService::maxExpandedBytes))
            throw BackupException(QStringLiteral("This backup is too large to restore safely."));
    }
}

const QString tooSlow = QStringLiteral(
    "Checking this backup took too long and was stopped. The backup may be damaged, or not made by Orvel.");

// A plain SQLite handle. Reading a backup's copy it is read-only, trusts nothing in the file's schema and
// gives up at its deadline.
class PlainDatabase {
public:
    // The app's own schema is made in memory.
    PlainDatabase() {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("Could not open a database in memory.");
    }

    PlainDatabase(const QString& path, QDeadlineTimer deadline) : deadline_(deadline) {
        const int rc =
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            sqlite3_progress_handler(db_, 1000, &PlainDatabase::progress, this);
        }
        // Opening is lazy; reading the schema is what finds a file that is not a database.
        bool readable = false;
        try {
            readable = rc == SQLITE_OK &&
                       query(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"), {}, [](sqlite3_stmt*) {});
        } catch (...) {
            sqlite3_close_v2(db_);
            throw;
        }
        if (!readable) {
            sqlite3_close_v2(db_);
            throw BackupException(QStringLiteral("Backup's database is corrupt and can't be opened."));
        }
    }
    ~PlainDatabase() { sqlite3_close_v2(db_); }
    PlainDatabase(const PlainDatabase&) = delete;
    PlainDatabase& operator=(const PlainDatabase&) = delete;

    // Runs the statement with its text argument, calling onRow for each row; false when it fails. Past
    // the deadline it throws with a sentence for the user.
    template <typename F> bool query(const QString& sql, const QStringList& arguments, F&& onRow) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement, nullptr);
        for (int i = 0; rc == SQLITE_OK && i < arguments.size(); ++i) {
            const QByteArray argument = arguments[i].toUtf8();
            rc = sqlite3_bind_text(statement, i + 1, argument.constData(), int(argument.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                onRow(statement);
        }
        sqlite3_finalize(statement);
        if (timedOut_) throw BackupException(tooSlow);
        return rc == SQLITE_DONE;
    }

    void execute(const QString& sql) {
        if (!query(sql, {}, [](sqlite3_stmt*) {}))
            throw std::runtime_error(("Could not run " + sql + ": " + sqlite3_errmsg(db_)).toStdString());
    }

private:
    static int progress(void* self) {
        auto* database = static_cast<PlainDatabase*>(self);
        if (!database->deadline_.hasExpired()) return 0;
        database->timedOut_ = true;
        return 1;
    }

    sqlite3* db_ = nullptr;
    QDeadlineTimer deadline_{QDeadlineTimer::Forever};
    bool timedOut_ = false;
};

QString columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text) : QString();
}

std::optional<qint64> countTable(PlainDatabase& db, const QString& table) {
    std::optional<qint64> count;
    const bool ok = db.query(BackupService::countStatement(table), {},
                             [&count](sqlite3_stmt* s) { count = sqlite3_column_int64(s, 0); });
    if (!ok) return std::nullopt;
    return count;
}

// One object of a database's schema, as SQLite keeps it.
struct SchemaObject {
    QString type;
    QString name;
    QString table;
    QString sql;
    bool hasSql = false;
    // A table's columns and foreign keys, one text per column or key, sorted.
    QStringList columns;
};

std::map<QString, SchemaObject> schemaOf(PlainDatabase& db) {
    std::map<QString, SchemaObject> objects;
    db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema"), {}, [&](sqlite3_stmt* s) {
        SchemaObject object{columnText(s, 0),
                            columnText(s, 1),
                            columnText(s, 2),
                            columnText(s, 3),
                            sqlite3_column_type(s, 3) != SQLITE_NULL,
                            {}};
        objects[object.name] = std::move(object);
    });
    for (auto& [name, object] : objects) {
        if (object.type != QLatin1String("table") || object.sql.startsWith(QLatin1String("CREATE VIRTUAL")))
            continue;
        const auto row = [&object](sqlite3_stmt* s) {
            QStringList fields;
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                fields << (sqlite3_column_type(s, i) == SQLITE_NULL ? QStringLiteral("<null>")
                                                                    : columnText(s, i));
            object.columns << fields.join(u'|');
        };
        db.query(QStringLiteral(
                     "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1)"),
                 {name}, row);
        db.query(
            QStringLiteral("SELECT 'key', \"table\", \"from\", \"to\", on_update, on_delete, \"match\" FROM "
                           "pragma_foreign_key_list(?1)"),
            {name}, row);
        object.columns.sort();
    }
    return objects;
}

// The schema this app makes, from the same statements, in memory.
const std::map<QString, SchemaObject>& appSchema() {
    static const std::map<QString, SchemaObject> schema = [] {
        PlainDatabase db;
        for (const TableSchema* table : schemaTables())
            db.execute(table->createStatement);
        for (const IndexDescription& index : schemaIndexes())
            db.execute(index.createStatement);
        for (const IndexDescription& index : queryIndexes())
            db.execute(index.createStatement);
        for (const FullTextTable& fts : fullTextTables()) {
            db.execute(fts.createStatement());
            for (const QString& trigger : fts.triggerStatements())
                db.execute(trigger);
        }
        return schemaOf(db);
    }();
    return schema;
}

// "a table", "an index", "a trigger", "a view".
QString kindOf(const QString& type) {
    static const QStringList known{QStringLiteral("table"), QStringLiteral("index"),
                                   QStringLiteral("trigger"), QStringLiteral("view")};
    if (!known.contains(type)) return QStringLiteral("an object");
    return (type == QLatin1String("index") ? QStringLiteral("an ") : QStringLiteral("a ")) + type;
}

// A name from the archive, fit to show in a sentence.
QString shownName(const QString& name) {
    QString shown;
    for (const QChar c : name.left(60))
        shown += c.category() == QChar::Other_Control ? QChar(QChar::ReplacementCharacter) : c;
    return name.size() > 60 ? shown + QChar(0x2026) : shown;
}

// The copy may hold only what the app itself makes: a trigger or view of its own would run inside the
// live app after the restore. A copy of this app's schema version must match it object for object; an
// older one may lack objects and have older tables, but nothing the app does not make.
void checkSchema(PlainDatabase& db, int schemaVersion) {
    static const std::set<QString> internalTables{
        QStringLiteral("sqlite_sequence"), QStringLiteral("sqlite_stat1"), QStringLiteral("sqlite_stat2"),
        QStringLiteral("sqlite_stat3"), QStringLiteral("sqlite_stat4")};
    const bool current = schemaVersion == AppDatabase::schemaVersion;
    const std::map<QString, SchemaObject>& own = appSchema();
    const std::map<QString, SchemaObject> present = schemaOf(db);
    for (const auto& [name, object] : present) {
        const bool internal = (object.type == QLatin1String("table") && internalTables.count(name)) ||
                              (object.type == QLatin1String("index") && !object.hasSql &&
                               name.startsWith(QLatin1String("sqlite_autoindex_")));
        if (internal) continue;
        const auto match = own.find(name);
        if (match == own.end() || match->second.type != object.type)
            throw BackupException(
                QStringLiteral("This backup's database holds %1 Orvel does not make ('%2'), so it can't be "
                               "restored.")
                    .arg(kindOf(object.type), shownName(name)));
        const SchemaObject& expected = match->second;
        const bool plainTable = object.type == QLatin1String("table") &&
                                !expected.sql.startsWith(QLatin1String("CREATE VIRTUAL"));
        // Tables grow by ALTER TABLE, which rewrites their statement: they are compared by columns.
        const bool same = plainTable ? (!current || object.columns == expected.columns)
                                     : object.sql == expected.sql && object.table == expected.table;
        if (!same)
            throw BackupException(
                QStringLiteral("This backup's database has %1 that differs from Orvel's own ('%2'), so it "
                               "can't be restored.")
                    .arg(kindOf(object.type), shownName(name)));
    }
    if (!current) return;
    for (const auto& [name, object] : own)
        if (object.type == QLatin1String("table") && !present.count(name))
            throw BackupException(
                QStringLiteral("This backup's database is missing the '%1' table, so it can't be restored.")
                    .arg(name));
}

void checkDatabaseCopy(const QString& path, const BackupManifest& manifest, QDeadlineTimer deadline) {
    // Only the app's own tables are counted: a name from the manifest could be a view that never ends.
    QStringList tables;
    for (const TableSchema* table : schemaTables())
        tables << table->name;
    for (const auto& [table, expected] : manifest.rowCounts)
        if (!tables.contains(table))
            throw BackupException(QStringLiteral("Backup's manifest lists a table Orvel does not have: '%1'.")
                                      .arg(shownName(table)));

    PlainDatabase db(path, deadline);
    checkSchema(db, manifest.schemaVersion);
    QStringList results;
    const bool ran = db.query(QStringLiteral("PRAGMA integrity_check"), {},
                              [&results](sqlite3_stmt* s) { results << columnText(s, 0); });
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
    explicit ZipWriter(const QString& path) : api_(zipFunctions()) {
        int error = 0;
        zip_ = api_.open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!zip_) {
            zip_error_t e;
            api_.errorInitWithCode(&e, error);
            const QString text = QString::fromUtf8(api_.errorStrerror(&e));
            api_.errorFini(&e);
            throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                         .arg(QDir::toNativeSeparators(path), text)
                                         .toStdString());
        }
    }
    ~ZipWriter() {
        if (zip_) api_.discard(zip_);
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
        zip_source_t* source = api_.sourceFile(zip_, QFile::encodeName(path).constData(), 0, -1);
        add(name, source);
    }
    // The bytes must outlive close().
    void addBytes(const QString& name, const QByteArray& bytes) {
        add(name, api_.sourceBuffer(zip_, bytes.constData(), zip_uint64_t(bytes.size()), 0));
    }
    void close() {
        if (api_.close(zip_) != 0) fail();
        zip_ = nullptr;
    }

private:
    void add(const QString& name, zip_source_t* source) {
        if (!source) fail();
        const zip_int64_t index =
            api_.fileAdd(zip_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            api_.sourceFree(source);
            fail();
        }
        const auto i = zip_uint64_t(index);
        // zlib's own default level, as zip(1) uses: libzip's default is the slowest, for a few percent.
        if (api_.setFileCompression(zip_, i, ZIP_CM_DEFLATE, deflateLevel) != 0 ||
            api_.fileSetExternalAttributes(zip_, i, 0, ZIP_OPSYS_UNIX, (0100000u | 0644u) << 16) != 0 ||
            api_.fileSetMtime(zip_, i, std::time(nullptr), 0) != 0)
            fail();
    }
    [[noreturn]] void fail() {
        throw std::runtime_error(QStringLiteral("Could not write the backup archive: %1")
                                     .arg(QString::fromUtf8(api_.strerror(zip_)))
                                     .toStdString());
    }

    const OrvelZipFunctions& api_;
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

BackupService::BackupService(std::shared_ptr<AppDatabase> database, QString appDataDirectory,
                             QString workDirectory)
    : database_(std::move(database)), appDataDirectory_(std::move(appDataDirectory)),
      workDirectory_(std::move(workDirectory)) {}

QString BackupService::countStatement(const QString& table) {
    QString quoted = table;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("SELECT COUNT(*) AS c FROM \"%1\"").arg(quoted);
}

BackupRowCounts BackupService::countRows(const QString& path, const QStringList& tables) {
    PlainDatabase db(path, QDeadlineTimer(QDeadlineTimer::Forever));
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
    const auto folder = makeTempDir(workDirectory_, QStringLiteral("orvel-snapshot-create-"));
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

    auto write = [outputPath, copy, directory = appDataDirectory_, work = workDirectory_, manifest] {
        writeArchive(outputPath, copy, directory, manifest);
        return validateArchive(outputPath, work);
    };
    BackupManifest validated = co_await runInBackground(std::move(write));
    co_return validated;
}

BackupManifest BackupService::validateArchive(const QString& archivePath, const QString& workDirectory,
                                              std::chrono::milliseconds timeLimit) {
    const QDeadlineTimer deadline(timeLimit);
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
    const auto folder = makeTempDir(workDirectory, QStringLiteral("orvel-snapshot-verify-"));
    const QString copy = folder->filePath(QString::fromLatin1(databaseEntry));
    zip.extract(*databaseIndex, copy, QStringLiteral("Backup's database could not be read."));
    checkDatabaseCopy(copy, manifest, deadline);
    return manifest;
}

QCoro::Task<BackupManifest> BackupService::readAndValidate(QString archivePath) {
    auto validate = [archivePath, work = workDirectory_] { return validateArchive(archivePath, work); };
    BackupManifest manifest = co_await runInBackground(std::move(validate));
    co_return manifest;
}

QCoro::Task<BackupManifest> BackupService::restoreInto(QString appDataDirectory, QString archivePath) {
    const qint64 now = clockNow().toMSecsSinceEpoch() * 1000;
    auto restore = [appDataDirectory, archivePath, work = workDirectory_, now] {
        return restoreArchive(appDataDirectory, archivePath, work, now);
    };
    BackupManifest manifest = co_await runInBackground(std::move(restore));
    co_return manifest;
}

BackupManifest BackupService::restoreArchive(const QString& appDataDirectory, const QString& archivePath,
                                             const QString& workDirectory, qint64 nowMicros) {
    const BackupManifest manifest = validateArchive(archivePath, workDirectory);
    ZipReader zip(archivePath);

    // The new data set is written whole beside the live one first; the live one is untouched until it
    // is on the disk.
    const QString staging = RestoreSwap::stagingPath(appDataDirectory);
    std::vector<SwapItem> items;
    try {
        QDir(staging).removeRecursively();
        if (!QDir().mkpath(staging))
            throw std::runtime_error(
                QStringLiteral("Could not create %1.").arg(QDir::toNativeSeparators(staging)).toStdString());
        const QString databaseName = QString::fromLatin1(databaseEntry);
        SwapFile database = zip.extract(*zip.find(databaseEntry), QDir(staging).filePath(databaseName),
                                        QStringLiteral("Backup's database could not be read."));
        items.push_back({databaseName, false, {database}});
        RestoreSwap::reportStep(QStringLiteral("staged orvel.sqlite"));

        const zip_int64_t count = zip.count();
        for (const char* folderName : {noteImagesFolder, articleImagesFolder}) {
            const QString name = QString::fromLatin1(folderName);
            const QString folder = QDir(staging).filePath(name);
            if (!QDir().mkpath(folder))
                throw std::runtime_error(QStringLiteral("Could not create %1.")
                                             .arg(QDir::toNativeSeparators(folder))
                                             .toStdString());
            const QString prefix = name + u'/';
            // By file name: deeper paths are flattened, and a later entry of the same name wins.
            std::map<QString, SwapFile> files;
            for (zip_int64_t i = 0; i < count; ++i) {
                const QString entry = QString::fromUtf8(zip.stat(zip_uint64_t(i)).name);
                if (!entry.startsWith(prefix) || entry.endsWith(u'/')) continue;
                const QString base = entry.section(u'/', -1);
                if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) continue;
                SwapFile file =
                    zip.extract(zip_uint64_t(i), QDir(folder).filePath(base),
                                QStringLiteral("Backup's image %1 could not be read.").arg(entry));
                file.path = base;
                files[base] = file;
            }
            SwapItem item{name, true, {}};
            for (auto& [base, file] : files)
                item.files.push_back(file);
            items.push_back(std::move(item));
        }
        RestoreSwap::flushFileSystem(staging);
    } catch (...) {
        const QString cause = errorText(std::current_exception());
        QDir(staging).removeRecursively();
        throw BackupException(QStringLiteral("Restore failed and was rolled back: ") + cause);
    }

    try {
        RestoreSwap::swapIn(appDataDirectory, items, QStringLiteral(".restore-backup-%1").arg(nowMicros),
                            manifest);
    } catch (...) {
        throw BackupException(QStringLiteral("Restore failed and was rolled back: ") +
                              errorText(std::current_exception()));
    }
    return manifest;
}

} // namespace orvel
