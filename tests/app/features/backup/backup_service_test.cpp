#include "app/features/backup/backup_destination.h"
#include "app/features/backup/zip_library.h"
#include "tests/app/features/backup/backup_test_fixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace orvel {
namespace {

using test::BackupServiceFixture;
using test::readFile;
using test::readZip;
using test::writeFile;
using test::writeZip;

QString failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const BackupException& e) {
        return e.message();
    }
    return {};
}

class BackupArchive : public BackupServiceFixture {};

TEST_F(BackupArchive, WithoutImageFoldersHoldsTheDatabaseAndManifestOnly) {
    addTask(QStringLiteral("Write the plan"));
    const QString path = snapshot();
    EXPECT_EQ(test::namesOf(readZip(path)), (QStringList{"orvel.sqlite", "manifest.json"}));
}

TEST_F(BackupArchive, ArchivesImagesInPathOrderSkippingSubFoldersWithModeAndDeflate) {
    writeFile(dataPath("note-images/b.png"), "bee");
    writeFile(dataPath("note-images/a.png"), "ay");
    writeFile(dataPath("note-images/sub/c.png"), "deep");
    writeFile(dataPath("article-images/x.jpg"), "ex");
    const QString path = snapshot();

    const auto entries = readZip(path);
    EXPECT_EQ(test::namesOf(entries), (QStringList{"orvel.sqlite", "note-images/a.png", "note-images/b.png",
                                                   "article-images/x.jpg", "manifest.json"}));
    EXPECT_EQ(entries[1].second, "ay");

    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes);
        EXPECT_EQ(system, ZIP_OPSYS_UNIX);
        EXPECT_EQ((attributes >> 16) & 07777, 0644u) << st.name;
    }
    zip_discard(zip);
}

TEST_F(BackupArchive, ManifestCountsEveryTableInSchemaOrder) {
    addTask(QStringLiteral("One"));
    addTask(QStringLiteral("Two"));
    const QDateTime at = QDateTime(QDate(2024, 6, 10), QTime(6, 13, 20, 5), Qt::UTC);
    const BackupManifest manifest =
        test::await(service_->createSnapshot(at, identity(12), work_.filePath("s")));

    EXPECT_EQ(manifest.formatVersion, 1);
    EXPECT_EQ(manifest.schemaVersion, 53);
    EXPECT_EQ(manifest.revision, 12);
    EXPECT_EQ(manifest.createdAt, at);
    ASSERT_EQ(manifest.rowCounts.size(), 28u);
    EXPECT_EQ(manifest.rowCounts.front().first, "spaces");
    for (const auto& [table, count] : manifest.rowCounts) {
        if (table == QLatin1String("tasks")) {
            EXPECT_EQ(count, 2);
        }
    }

    const QByteArray text = readZip(work_.filePath("s")).back().second;
    EXPECT_TRUE(
        text.startsWith("{\n  \"formatVersion\": 1,\n  \"schemaVersion\": 53,\n  \"appVersion\": \"0.3.0\""));
    EXPECT_TRUE(text.contains("\"createdAt\": \"2024-06-10T06:13:20.005Z\""));
    EXPECT_EQ(BackupManifest::decode(text), manifest);
}

TEST_F(BackupArchive, OutsideToolsAcceptTheArchiveAndItsDatabase) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (unzip.isEmpty() || sqlite.isEmpty()) GTEST_SKIP() << "unzip or sqlite3 is not installed";
    addTask(QStringLiteral("Checked"));
    writeFile(dataPath("note-images/a.png"), "ay");
    const QString path = snapshot();

    QProcess test;
    test.start(unzip, {QStringLiteral("-t"), path});
    ASSERT_TRUE(test.waitForFinished());
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();

    QProcess extract;
    extract.start(unzip, {QStringLiteral("-o"), path, QStringLiteral("orvel.sqlite"), QStringLiteral("-d"),
                          work_.path()});
    ASSERT_TRUE(extract.waitForFinished());
    QProcess check;
    check.start(sqlite, {work_.filePath("orvel.sqlite"), QStringLiteral("PRAGMA integrity_check")});
    ASSERT_TRUE(check.waitForFinished());
    EXPECT_EQ(check.readAllStandardOutput().trimmed(), "ok");
}

TEST_F(BackupArchive, CopiesWhenThePathsHoldASingleQuote) {
    QTemporaryDir quoted(QDir::temp().filePath(QStringLiteral("it's-XXXXXX")));
    BackupService service(db_, dataDir_.path(), quoted.filePath(QStringLiteral("work's")));
    addTask(QStringLiteral("Quoted"));
    const QString path = quoted.filePath(QStringLiteral("o'brien.orvelbak"));
    EXPECT_NO_THROW(test::await(service.createSnapshot(QDateTime::currentDateTimeUtc(), identity(), path)));
    EXPECT_EQ(test::namesOf(readZip(path)), (QStringList{"orvel.sqlite", "manifest.json"}));
}

TEST_F(BackupArchive, LeavesNoTemporaryFoldersBehind) {
    const auto leftovers = [this] {
        return QDir(workPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    snapshot();
    EXPECT_TRUE(QDir(workPath()).exists()) << "the copies are made in the work directory";
    EXPECT_EQ(leftovers(), QStringList());
}

// The archive library is loaded with the first archive, from beside the binary: where it is missing, or is
// some other library, nothing crashes and the loader says why.
TEST(BackupZipLibrary, LoadsBesideTheBinaryAndSaysWhyWhereItCannot) {
    const QDir here(QCoreApplication::applicationDirPath());
    const ZipLibrary found = loadZipLibrary(here.filePath(QString::fromLatin1(zip_functions::libraryName)));
    ASSERT_NE(found.functions, nullptr) << found.problem.toStdString();
    EXPECT_TRUE(found.problem.isEmpty());
    EXPECT_NE(found.functions->open, nullptr);

    const ZipLibrary missing = loadZipLibrary(here.filePath(QStringLiteral("libOrvelNoSuchZip.so")));
    EXPECT_EQ(missing.functions, nullptr);
    EXPECT_TRUE(missing.problem.contains(QStringLiteral("libOrvelNoSuchZip.so")))
        << missing.problem.toStdString();

    // zlib, which every machine here has, and which holds no table of ours.
    const ZipLibrary other = loadZipLibrary(QStringLiteral("libz.so.1"));
    EXPECT_EQ(other.functions, nullptr);
    EXPECT_FALSE(other.problem.isEmpty());
}

TEST(BackupFileName, RoundTripsWhatItFormats) {
    BackupManifest manifest;
    manifest.datasetId = QStringLiteral("5b1c7e8a-0000-4000-8000-000000000001");
    manifest.revision = 12;
    manifest.deviceId = QStringLiteral("device-9");
    manifest.createdAt = QDateTime::fromMSecsSinceEpoch(1718000000123, Qt::UTC);
    const QString name = BackupFileName::format(manifest);
    EXPECT_EQ(name, "orvel__5b1c7e8a-0000-4000-8000-000000000001__r12__ddevice-9__t1718000000123.orvelbak");
    const auto parsed = BackupFileName::tryParse(name, QStringLiteral("handle"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (SnapshotRef{"handle", manifest.datasetId, 12, "device-9", manifest.createdAt}));
}

TEST(BackupFileName, RefusesMalformedNames) {
    for (const char* name : {
             "orvel__ds__r1__ddev__t1718000000000.zip",
             "orvel__ds__r1__ddev.orvelbak",
             "orvel__ds__r1__ddev__t1718000000000__x.orvelbak",
             "other__ds__r1__ddev__t1718000000000.orvelbak",
             "orvel____r1__ddev__t1718000000000.orvelbak",
             "orvel__ds__r1__d__t1718000000000.orvelbak",
             "orvel__ds__rx__ddev__t1718000000000.orvelbak",
             "orvel__ds__1__ddev__t1718000000000.orvelbak",
             "orvel__ds__r1__ddev__tnow.orvelbak",
         })
        EXPECT_FALSE(BackupFileName::tryParse(QString::fromLatin1(name), QStringLiteral("h"))) << name;
}

TEST(BackupManifestDecode, NamesWhatIsWrong) {
    const QByteArray good =
        R"({"formatVersion":1,"schemaVersion":53,"appVersion":"0.3.0","datasetId":"d",)"
        R"("revision":3,"deviceId":"v","deviceName":"n","createdAt":"2024-06-10T06:13:20Z",)"
        R"("rowCounts":{"tasks":2,"notes":0}})";
    const BackupManifest manifest = BackupManifest::decode(good);
    EXPECT_EQ(manifest.rowCounts, (BackupRowCounts{{"tasks", 2}, {"notes", 0}}));
    EXPECT_EQ(manifest.createdAt, QDateTime(QDate(2024, 6, 10), QTime(6, 13, 20), Qt::UTC));

    const auto failure = [](const QByteArray& text) -> QString {
        try {
            BackupManifest::decode(text);
        } catch (const BackupManifestFormatError& e) {
            return e.message();
        }
        return {};
    };
    QByteArray missing = good;
    missing.replace("\"revision\":3,", "");
    QByteArray textRevision = good;
    textRevision.replace("\"revision\":3", "\"revision\":\"3\"");
    QByteArray badTime = good;
    badTime.replace("2024-06-10T06:13:20Z", "yesterday");
    QByteArray badCounts = good;
    badCounts.replace("\"notes\":0", "\"notes\":\"0\"");
    QByteArray fractionalCount = good;
    fractionalCount.replace("\"notes\":0", "\"notes\":0.5");
    const std::vector<std::pair<QByteArray, QString>> cases{
        {"{", "Backup manifest is not valid JSON."},
        {"\xff\xfe{}", "Backup manifest is not valid JSON."},
        {"[]", "Backup manifest is not a JSON object."},
        {missing, "Backup manifest is missing required fields or has the wrong shape."},
        {textRevision, "Backup manifest is missing required fields or has the wrong shape."},
        {badTime, "Backup manifest has an invalid createdAt."},
        {badCounts, "Backup manifest has malformed rowCounts."},
        {fractionalCount, "Backup manifest has malformed rowCounts."},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(failure(text), message) << text.toStdString();
}

// Validation of archives that were tampered with or never were archives.
class BackupValidation : public BackupServiceFixture {
protected:
    void SetUp() override {
        addTask(QStringLiteral("A"));
        addTask(QStringLiteral("B"));
        entries_ = readZip(snapshot());
        manifest_ = QJsonDocument::fromJson(entries_.back().second).object();
    }
    // The snapshot again with its manifest changed.
    QString withManifest(const std::function<void(QJsonObject&)>& change) {
        QJsonObject manifest = manifest_;
        change(manifest);
        auto entries = entries_;
        entries.back().second = QJsonDocument(manifest).toJson();
        const QString path = work_.filePath(QStringLiteral("crafted.orvelbak"));
        writeZip(path, entries);
        return path;
    }
    // The snapshot again with SQL run on its database, and its manifest changed.
    QString withDatabase(const QString& sql, const std::function<void(QJsonObject&)>& change = {}) {
        const QString copy = work_.filePath(QStringLiteral("changed.sqlite"));
        QFile::remove(copy);
        writeFile(copy, entries_.front().second);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        QJsonObject manifest = manifest_;
        if (change) change(manifest);
        auto entries = entries_;
        entries.front().second = readFile(copy);
        entries.back().second = QJsonDocument(manifest).toJson();
        const QString path = work_.filePath(QStringLiteral("crafted.orvelbak"));
        writeZip(path, entries);
        return path;
    }
    QString validationFailure(const QString& path) {
        return failureOf([&] { test::await(service_->readAndValidate(path)); });
    }
    static void setCount(QJsonObject& manifest, const QString& table, qint64 count) {
        QJsonObject counts = manifest.value("rowCounts").toObject();
        counts.insert(table, count);
        manifest.insert("rowCounts", counts);
    }

    test::ZipEntries entries_;
    QJsonObject manifest_;
};

TEST_F(BackupValidation, RefusesWithTheMessageForEachFault) {
    const QString text = work_.filePath("notes.txt");
    writeFile(text, "just some text");
    const QString noManifest = work_.filePath("no-manifest.zip");
    writeZip(noManifest, {entries_.front()});
    const QString noDatabase = work_.filePath("no-database.zip");
    writeZip(noDatabase, {entries_.back()});
    const QString notJson = work_.filePath("not-json.zip");
    writeZip(notJson, {entries_.front(), {"manifest.json", "{"}});
    const QString garbageDatabase = work_.filePath("garbage.zip");
    writeZip(garbageDatabase, {{"orvel.sqlite", QByteArray(4096, 'x')}, entries_.back()});

    const std::vector<std::pair<QString, QString>> cases{
        {text, "This file is not a valid Orvel backup archive."},
        {noManifest, "This file is not an Orvel backup (no manifest)."},
        {notJson, "Backup's manifest is invalid: Backup manifest is not valid JSON."},
        {noDatabase, "Backup is missing its database."},
        {garbageDatabase, "Backup's database is corrupt and can't be opened."},
        {withManifest([](QJsonObject& m) { m.insert("schemaVersion", 54); }),
         "This backup was made by a newer version of Orvel (data format 54, this app supports 53). Update "
         "Orvel, "
         "then restore again."},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(validationFailure(path), message) << path.toStdString();

    EXPECT_EQ(validationFailure(withManifest([](QJsonObject& m) { setCount(m, "ghosts", 0); })),
              "Backup's manifest lists a table Orvel does not have: 'ghosts'.");
    EXPECT_EQ(validationFailure(withDatabase("DROP TABLE day_reflections",
                                             [](QJsonObject& m) { m.insert("schemaVersion", 40); })),
              "Backup is missing the 'day_reflections' table its manifest lists.");
    EXPECT_EQ(validationFailure(withManifest([](QJsonObject& m) { setCount(m, "tasks", 1); })),
              "Backup looks truncated: 'tasks' has 2 rows but its manifest expected 1.");
}

TEST_F(BackupValidation, RefusesSchemaObjectsTheAppDoesNotMake) {
    const auto listing = [](const char* table) { return [table](QJsonObject& m) { setCount(m, table, 1); }; };
    const QString endless =
        "CREATE VIEW zz_forever AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
        "FROM c) SELECT x FROM c";
    const QString wipe = "CREATE TRIGGER zz_wipe AFTER INSERT ON tasks BEGIN DELETE FROM notes; END";
    struct Case {
        QString sql;
        std::function<void(QJsonObject&)> manifest;
        QString message;
    };
    const Case cases[] = {
        {endless, listing("zz_forever"),
         "Backup's manifest lists a table Orvel does not have: 'zz_forever'."},
        {endless,
         {},
         "This backup's database holds a view Orvel does not make ('zz_forever'), so it can't be restored."},
        {wipe,
         {},
         "This backup's database holds a trigger Orvel does not make ('zz_wipe'), so it can't be restored."},
        {"DROP TRIGGER tasks_ai; CREATE TRIGGER tasks_ai AFTER INSERT ON tasks BEGIN DELETE FROM notes; END",
         {},
         "This backup's database has a trigger that differs from Orvel's own ('tasks_ai'), so it can't be "
         "restored."},
        {"CREATE INDEX zz_titles ON tasks(title)",
         {},
         "This backup's database holds an index Orvel does not make ('zz_titles'), so it can't be restored."},
        {"CREATE TABLE zz(x)",
         {},
         "This backup's database holds a table Orvel does not make ('zz'), so it can't be restored."},
        {"ALTER TABLE tasks ADD COLUMN zz TEXT",
         {},
         "This backup's database has a table that differs from Orvel's own ('tasks'), so it can't be "
         "restored."},
        {"DROP TABLE day_reflections",
         {},
         "This backup's database is missing the 'day_reflections' table, so it can't be restored."},
        // An older version may lack tables, but may not bring code.
        {wipe, [](QJsonObject& m) { m.insert("schemaVersion", 40); },
         "This backup's database holds a trigger Orvel does not make ('zz_wipe'), so it can't be restored."},
        {"CREATE TABLE \"zz\x01\"(x)",
         {},
         "This backup's database holds a table Orvel does not make ('zz\uFFFD'), so it can't be restored."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validationFailure(withDatabase(c.sql, c.manifest)), c.message) << c.sql.toStdString();

    EXPECT_EQ(test::await(service_->readAndValidate(withDatabase("DROP TABLE day_reflections",
                                                                 [](QJsonObject& m) {
                                                                     m.insert("schemaVersion", 40);
                                                                     QJsonObject counts =
                                                                         m.value("rowCounts").toObject();
                                                                     counts.remove("day_reflections");
                                                                     m.insert("rowCounts", counts);
                                                                 })))
                  .schemaVersion,
              40);
}

TEST_F(BackupValidation, AHostileArchiveLeavesTheLiveDataAsItIs) {
    const QString archive =
        withDatabase("CREATE TRIGGER zz_wipe AFTER INSERT ON tasks BEGIN DELETE FROM notes; END");
    test::await(db_->close());
    const QByteArray live = readFile(dataPath("orvel.sqlite"));
    const QString failure = failureOf([&] { test::await(service_->restoreInto(dataDir_.path(), archive)); });
    EXPECT_EQ(
        failure,
        "This backup's database holds a trigger Orvel does not make ('zz_wipe'), so it can't be restored.");
    EXPECT_EQ(readFile(dataPath("orvel.sqlite")), live);
    EXPECT_EQ(QDir(dataDir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"orvel.sqlite"});
}

TEST_F(BackupValidation, GivesUpAtItsTimeLimitWithASentence) {
    const QString archive = work_.filePath(QStringLiteral("snap.orvelbak"));
    EXPECT_EQ(
        failureOf([&] { BackupService::validateArchive(archive, workPath(), std::chrono::milliseconds(0)); }),
        "Checking this backup took too long and was stopped. The backup may be damaged, or not made by "
        "Orvel.");
}

TEST_F(BackupValidation, RefusesAnEntryThatExpandsLikeABomb) {
    if (!zip_compression_method_supported(ZIP_CM_BZIP2, 1)) GTEST_SKIP() << "libzip has no bzip2";
    auto entries = entries_;
    entries.insert(entries.begin() + 1, {"note-images/bomb.png", QByteArray(20 * 1024 * 1024, '\0')});
    const QString path = work_.filePath(QStringLiteral("bomb.orvelbak"));
    writeZip(path, entries, false, ZIP_CM_BZIP2);
    EXPECT_EQ(validationFailure(path),
              "This backup holds an entry that expands far beyond its size, so it can't be restored safely.");
}

TEST_F(BackupValidation, AcceptsAnOlderSchema) {
    const QString path = withManifest([](QJsonObject& m) { m.insert("schemaVersion", 40); });
    EXPECT_EQ(test::await(service_->readAndValidate(path)).schemaVersion, 40);
}

TEST_F(BackupValidation, TableNamesFromTheManifestAreNeverSplicedIntoSql) {
    const QString path = withManifest([](QJsonObject& m) { setCount(m, "\" ; DROP TABLE tasks; --", 0); });
    EXPECT_EQ(validationFailure(path),
              "Backup's manifest lists a table Orvel does not have: '\" ; DROP TABLE tasks; --'.");
    // The archive's database still has its tasks, and so does the live one.
    const QString extracted = work_.filePath("check.sqlite");
    writeFile(extracted, readZip(path).front().second);
    EXPECT_EQ(BackupService::countRows(extracted, {"tasks"}).front().second, 2);
    EXPECT_EQ(taskCount(*db_), 2);
}

TEST_F(BackupValidation, RefusesEntryNamesThatLeaveTheirFolder) {
    // The last is not UTF-8: read as CP437 its control byte would pass as a symbol.
    for (const QByteArray& name :
         {QByteArray("../x"), QByteArray("note-images/.."), QByteArray("note-images/./a.png"),
          QByteArray("/etc/x"), QByteArray("note-images\\a.png"), QByteArray("note-images/a\x01\xe9.png")}) {
        auto entries = entries_;
        const QString path = work_.filePath("unsafe.zip");
        writeZip(path, entries, false, ZIP_CM_DEFAULT, {{1, name}});
        EXPECT_EQ(validationFailure(path), "This backup holds an entry with an unsafe name.")
            << name.toStdString();
    }
}

class BackupRestore : public BackupServiceFixture {
protected:
    // Everything in the app-data folder, relative path to bytes.
    std::map<QString, QByteArray> dataFiles() {
        std::map<QString, QByteArray> files;
        QDirIterator it(dataDir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[QDir(dataDir_.path()).relativeFilePath(path)] = readFile(path);
        }
        return files;
    }
    QString restoreFailure(const QString& archive) {
        return failureOf([&] { test::await(service_->restoreInto(dataDir_.path(), archive)); });
    }
};

TEST_F(BackupRestore, ReplacesTheDatabaseAndImagesAndDropsStaleJournals) {
    addTask(QStringLiteral("Kept"));
    writeFile(dataPath("note-images/a.png"), "ay");
    const QString archive = snapshot();
    addTask(QStringLiteral("Lost"));
    test::await(db_->close());
    writeFile(dataPath("note-images/new.png"), "later");
    for (const char* journal : {"orvel.sqlite-wal", "orvel.sqlite-shm", "orvel.sqlite-journal"})
        writeFile(dataPath(journal), "stale");

    const BackupManifest manifest = test::await(service_->restoreInto(dataDir_.path(), archive));
    EXPECT_EQ(manifest.datasetId, "dataset-1");
    const auto files = dataFiles();
    QStringList names;
    for (const auto& [name, bytes] : files)
        names << name;
    EXPECT_EQ(names, (QStringList{"note-images/a.png", "orvel.sqlite"}));
    auto restored = openDatabase();
    EXPECT_EQ(taskCount(*restored), 1);
}

TEST_F(BackupRestore, AFailureWhileWritingImagesPutsEverythingBack) {
    addTask(QStringLiteral("Before"));
    auto entries = readZip(snapshot());
    // An image whose stored bytes no longer match their checksum: validation does not read images, so the
    // restore finds it only while writing.
    entries.insert(entries.end() - 1, {"note-images/z.png", "IMAGE-BYTES-TO-DAMAGE"});
    const QString archive = work_.filePath("damaged.orvelbak");
    writeZip(archive, entries, true);
    QByteArray raw = readFile(archive);
    raw.replace("IMAGE-BYTES-TO-DAMAGE", "IMAGE-BYTES-DAMAGED!!");
    writeFile(archive, raw);

    test::await(db_->close());
    writeFile(dataPath("note-images/mine.png"), "mine");
    writeFile(dataPath("article-images/page.jpg"), "page");
    writeFile(dataPath("orvel.sqlite-wal"), "");
    const auto before = dataFiles();

    const QString message = restoreFailure(archive);
    EXPECT_TRUE(message.startsWith("Restore failed and was rolled back: ")) << message.toStdString();
    EXPECT_EQ(dataFiles(), before);
    EXPECT_TRUE(
        QDir(dataDir_.path()).entryList({"*.restore-backup-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(BackupRestore, CraftedEntriesNeverWriteOutsideTheAppDataFolder) {
    auto entries = readZip(snapshot());
    entries.insert(entries.end() - 1, {"note-images/deeper/a.png", "flattened"});
    const QString archive = work_.filePath("crafted.orvelbak");
    writeZip(archive, entries);
    test::await(db_->close());
    test::await(service_->restoreInto(dataDir_.path(), archive));
    EXPECT_EQ(readFile(dataPath("note-images/a.png")), "flattened");

    for (const char* name : {"../x", "note-images/.."}) {
        auto evil = entries;
        evil.insert(evil.begin() + 1, {QString::fromLatin1(name), "evil"});
        writeZip(archive, evil);
        const auto before = dataFiles();
        EXPECT_FALSE(restoreFailure(archive).isEmpty());
        EXPECT_EQ(dataFiles(), before);
        EXPECT_FALSE(QFileInfo::exists(QDir(dataDir_.path()).filePath("../x")));
    }
}

} // namespace
} // namespace orvel
