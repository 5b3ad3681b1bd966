#include "app/core/storage/app_data_directory.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace orvel;
namespace fs = std::filesystem;

namespace {

struct Folders {
    QTemporaryDir root;
    QString documents = root.filePath("Documents");
    QString support = root.filePath("Support/Orvel");

    Folders() { QDir().mkpath(documents); }

    void write(const QString& folder, const QString& name, const QByteArray& content = "x") const {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    bool has(const QString& folder, const QString& name) const {
        return QFileInfo::exists(QDir(folder).filePath(name));
    }
    QByteArray read(const QString& folder, const QString& name) const {
        QFile file(QDir(folder).filePath(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QString run(RenameFunction rename = {}) const {
        const AppDataLocations locations{support, documents};
        return test::await(initAppDataDirectory(locations, rename));
    }
};

} // namespace

TEST(AppDataDirectory, ExistingDatabaseMeansNothingMoves) {
    Folders f;
    f.write(f.support, "orvel.sqlite", "new");
    f.write(f.documents, "orvel.sqlite", "old");
    f.write(f.documents, "note-images/a.png");
    EXPECT_EQ(f.run(), f.support);
    EXPECT_EQ(f.read(f.support, "orvel.sqlite"), "new");
    EXPECT_TRUE(f.has(f.documents, "orvel.sqlite"));
    EXPECT_TRUE(f.has(f.documents, "note-images/a.png"));
}

TEST(AppDataDirectory, WithoutAnOldDatabaseNothingMoves) {
    Folders f;
    f.write(f.documents, "note-images/a.png");
    EXPECT_EQ(f.run(), f.support);
    EXPECT_TRUE(QDir(f.support).exists());
    EXPECT_TRUE(f.has(f.documents, "note-images/a.png"));
    EXPECT_FALSE(f.has(f.support, "note-images"));
}

TEST(AppDataDirectory, MovesWhatIsThereAndSkipsWhatIsNot) {
    Folders f;
    f.write(f.documents, "orvel.sqlite", "db");
    f.write(f.documents, "orvel.sqlite-wal", "wal");
    f.write(f.documents, "backup_state.json", "{}");
    f.write(f.documents, "note-images/a.png", "png");
    f.run();
    EXPECT_EQ(f.read(f.support, "orvel.sqlite"), "db");
    EXPECT_EQ(f.read(f.support, "orvel.sqlite-wal"), "wal");
    EXPECT_EQ(f.read(f.support, "backup_state.json"), "{}");
    EXPECT_EQ(f.read(f.support, "note-images/a.png"), "png");
    EXPECT_FALSE(f.has(f.support, "orvel.sqlite-shm"));
    EXPECT_FALSE(f.has(f.documents, "orvel.sqlite"));
    EXPECT_FALSE(f.has(f.documents, "note-images"));
}

TEST(AppDataDirectory, ARefusedRenameCopiesTheTreeThenDeletesIt) {
    Folders f;
    f.write(f.documents, "orvel.sqlite", "db");
    f.write(f.documents, "note-images/a.png", "a");
    f.write(f.documents, "note-images/nested/deeper/b.png", "b");
    const RenameFunction refuse = [](const fs::path& from, const fs::path& to) {
        throw fs::filesystem_error("cross-device link", from, to,
                                   std::make_error_code(std::errc::cross_device_link));
    };
    f.run(refuse);
    EXPECT_EQ(f.read(f.support, "note-images/a.png"), "a");
    EXPECT_EQ(f.read(f.support, "note-images/nested/deeper/b.png"), "b");
    EXPECT_EQ(f.read(f.support, "orvel.sqlite"), "db");
    EXPECT_FALSE(f.has(f.documents, "note-images"));
    EXPECT_FALSE(f.has(f.documents, "orvel.sqlite"));
}

TEST(AppDataDirectory, CopyingNeverFollowsSymbolicLinks) {
    Folders f;
    QTemporaryDir elsewhere;
    f.write(elsewhere.path(), "secret.txt", "outside");
    f.write(f.documents, "orvel.sqlite", "db");
    f.write(f.documents, "note-images/a.png", "a");
    fs::create_directory_symlink(elsewhere.path().toStdString(),
                                 (QDir(f.documents).filePath("note-images/link")).toStdString());
    const RenameFunction refuse = [](const fs::path& from, const fs::path& to) {
        throw fs::filesystem_error("refused", from, to, std::make_error_code(std::errc::permission_denied));
    };
    f.run(refuse);
    EXPECT_EQ(f.read(f.support, "note-images/a.png"), "a");
    EXPECT_FALSE(f.has(f.support, "note-images/link/secret.txt"));
    EXPECT_TRUE(f.has(elsewhere.path(), "secret.txt"));
}

TEST(AppDataDirectory, AnInterruptedMoveIsRepeatedAtTheNextStart) {
    Folders f;
    // The last start moved the images, then stopped before the database.
    f.write(f.support, "note-images/a.png", "a");
    f.write(f.documents, "orvel.sqlite", "db");
    f.run();
    EXPECT_EQ(f.read(f.support, "orvel.sqlite"), "db");
    EXPECT_EQ(f.read(f.support, "note-images/a.png"), "a");
    // And once the database has arrived, nothing is looked at again.
    f.write(f.documents, "orvel.sqlite", "stale");
    f.run();
    EXPECT_EQ(f.read(f.support, "orvel.sqlite"), "db");
}

TEST(AppDataDirectory, TheSameFolderMovesNothing) {
    Folders f;
    f.write(f.documents, "orvel.sqlite", "db");
    EXPECT_EQ(test::await(initAppDataDirectory({f.documents, f.documents})), f.documents);
    EXPECT_EQ(f.read(f.documents, "orvel.sqlite"), "db");
}

TEST(AppDataDirectory, AFailureNamesTheFolderAndTheCause) {
    Folders f;
    f.write(f.root.path(), "blocker", "a file where the folder should be");
    try {
        test::await(initAppDataDirectory({f.root.filePath("blocker/Orvel"), f.documents}));
        FAIL() << "expected a failure";
    } catch (const AppDataMigrationError& e) {
        EXPECT_EQ(e.folder, f.root.filePath("blocker/Orvel"));
        EXPECT_TRUE(e.userMessage().contains(f.root.filePath("blocker/Orvel")));
        EXPECT_FALSE(e.cause.isEmpty());
    }
}
