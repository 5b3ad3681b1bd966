// A restore killed at any moment: the next start opens the old data or the new, whole, and leaves no
// copies behind. The restore runs in a child process (this test binary again, running only
// RestoreCrashChild.Run), which is killed at a step of the swap or after a random delay.
#include "app/features/backup/backup_controller.h"
#include "app/features/backup/backup_recovery.h"
#include "app/features/backup/local_folder_destination.h"
#include "app/features/backup/restore_swap.h"
#include "tests/app/features/backup/backup_test_fixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>

namespace orvel {
namespace {

using test::readFile;
using test::writeFile;

class ClosingLifecycle final : public BackupDatabaseLifecycle {
public:
    explicit ClosingLifecycle(AppDatabase& db) : db_(db) {}
    QCoro::Task<void> closeForRestore() override { co_await db_.close(); }
    void reopenAfterRestore() override {}

private:
    AppDatabase& db_;
};

QString env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

// The child: restores the folder's snapshot into the app-data folder the way the settings pane does,
// and dies at the step it is told to.
TEST(RestoreCrashChild, Run) {
    if (!qEnvironmentVariableIsSet("ORVEL_RESTORE_CHILD"))
        GTEST_SKIP() << "runs only as a crash test's child";
    const QString data = env("ORVEL_RESTORE_DATA");
    const QString killAt = env("ORVEL_RESTORE_KILL_AT");
    RestoreSwap::setStepObserver([killAt](const QString& step) {
        if (step == killAt) std::raise(SIGKILL);
    });
    auto db = std::make_shared<AppDatabase>([data] { return data; });
    auto service = std::make_shared<BackupService>(db, data, env("ORVEL_RESTORE_WORK"));
    BackupController controller(service, std::make_shared<BackupStateStore>(data), QStringLiteral("0.3.0"));
    LocalFolderBackupDestination destination(env("ORVEL_RESTORE_FOLDER"));
    const auto snapshots = test::await(destination.listSnapshots());
    ASSERT_EQ(snapshots.size(), 1u);
    ClosingLifecycle lifecycle(*db);
    std::fputs("restoring\n", stdout);
    std::fflush(stdout);
    test::await(controller.restore(destination, snapshots.front(), lifecycle));
    std::fputs("restored\n", stdout);
    std::fflush(stdout);
}

// The set of files under a folder, by relative path.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class RestoreCrash : public ::testing::Test {
protected:
    enum class Side { old, restored };

    QTemporaryDir root_{test::scratchTemplate()};
    QString data_ = root_.filePath(QStringLiteral("data"));
    QString folder_ = root_.filePath(QStringLiteral("backups"));
    QString work_ = root_.filePath(QStringLiteral("cache/backup-work"));
    QStringList oldImages_;
    QStringList newImages_;

    static constexpr int oldTasks = 300;
    static constexpr int newTasks = 2000;

    void SetUp() override {
        // The snapshot: a data set of its own, backed up into the folder.
        const QString source = root_.filePath(QStringLiteral("source"));
        fill(source, QStringLiteral("new"), newTasks, 30);
        {
            auto db = std::make_shared<AppDatabase>([source] { return source; });
            auto service =
                std::make_shared<BackupService>(db, source, root_.filePath(QStringLiteral("scratch")));
            BackupController controller(service, std::make_shared<BackupStateStore>(source),
                                        QStringLiteral("0.3.0"));
            LocalFolderBackupDestination destination(folder_);
            QDir().mkpath(folder_);
            ASSERT_TRUE(
                std::holds_alternative<BackupSucceeded>(test::await(controller.backUpNow(destination))));
            test::await(db->close());
        }
        newImages_ = filesUnder(source).filter(QStringLiteral("-images/"));
        // The live data the restore replaces, closed as the app closes it for a restore.
        fill(data_, QStringLiteral("old"), oldTasks, 8);
        oldImages_ = filesUnder(data_).filter(QStringLiteral("-images/"));
    }

    // A database of `tasks` tasks titled "<tag>-<i>", and images in both folders.
    static void fill(const QString& directory, const QString& tag, int tasks, int images) {
        QDir().mkpath(directory);
        auto db = std::make_shared<AppDatabase>([directory] { return directory; });
        test::await(db->run([&](SqlConnection& c) {
            c.transaction([&](SqlConnection& c) {
                for (int i = 0; i < tasks; ++i) {
                    auto task = TasksCompanion::insert(QStringLiteral("%1-%2").arg(tag).arg(i));
                    task.id = genId();
                    c.insert(db->tasks(), task);
                }
            });
        }));
        test::await(db->close());
        QRandomGenerator random{quint32(tasks)};
        for (int i = 0; i < images; ++i) {
            QByteArray bytes(48 * 1024, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            const char* folder = i % 4 == 3 ? "article-images" : "note-images";
            writeFile(QDir(directory).filePath(QStringLiteral("%1/%2-%3.png").arg(folder, tag).arg(i)),
                      bytes);
        }
    }

    QProcess* startChild(const QString& killAt = {}) {
        auto* child = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child runs one test, whatever shard this process is.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        environment.insert(QStringLiteral("ORVEL_RESTORE_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("ORVEL_RESTORE_DATA"), data_);
        environment.insert(QStringLiteral("ORVEL_RESTORE_FOLDER"), folder_);
        environment.insert(QStringLiteral("ORVEL_RESTORE_WORK"), work_);
        environment.insert(QStringLiteral("ORVEL_RESTORE_KILL_AT"), killAt);
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=RestoreCrashChild.Run")});
        return child;
    }

    static bool waitForLine(QProcess& child, const QByteArray& line, QByteArray& output) {
        while (!output.contains(line)) {
            if (!child.waitForReadyRead(60'000)) return false;
            output += child.readAllStandardOutput();
        }
        return true;
    }

    // The next start: what it finds must be one data set, whole, and nothing left over.
    Side startAgain() {
        test::await(finishInterruptedBackupWork(data_, work_));
        const QStringList leftovers =
            QDir(data_).entryList({QStringLiteral("*.restore-backup-*"), QStringLiteral("restore-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System);
        EXPECT_EQ(leftovers, QStringList());
        EXPECT_FALSE(QFileInfo::exists(work_)) << "working copies are gone";

        AppDatabase db([this] { return data_; });
        const auto titles = test::await(db.run([](SqlConnection& c) {
            QStringList titles;
            for (const SqlRow& row : c.query(QStringLiteral("SELECT title FROM tasks")))
                titles << row.text(u"title");
            return titles;
        }));
        const QString integrity = test::await(db.run([](SqlConnection& c) {
            return c.querySingle(QStringLiteral("PRAGMA integrity_check")).text(u"integrity_check");
        }));
        test::await(db.close());
        EXPECT_EQ(integrity, "ok");

        const bool restored = !titles.isEmpty() && titles.first().startsWith(QLatin1String("new-"));
        const QString tag = restored ? QStringLiteral("new-") : QStringLiteral("old-");
        EXPECT_EQ(titles.size(), restored ? newTasks : oldTasks);
        EXPECT_EQ(titles.filter(QRegularExpression(u'^' + tag)).size(), titles.size()) << "one data set";
        EXPECT_EQ(filesUnder(data_).filter(QStringLiteral("-images/")), restored ? newImages_ : oldImages_);
        return restored ? Side::restored : Side::old;
    }
};

// Killed right after each step, the restore comes back as the step says: before the journal is written
// nothing happened; after it every new file is in the staging folder, so the start finishes the swap.
class RestoreKilledAtStep : public RestoreCrash, public ::testing::WithParamInterface<const char*> {};

TEST_P(RestoreKilledAtStep, StartsOnOneWholeDataSet) {
    const QString step = QString::fromLatin1(GetParam());
    std::unique_ptr<QProcess> child(startChild(step));
    ASSERT_TRUE(child->waitForFinished(120'000));
    ASSERT_EQ(child->exitStatus(), QProcess::CrashExit) << "killed at " << GetParam();
    const bool beforeJournal = step == QLatin1String("staged orvel.sqlite");
    EXPECT_EQ(startAgain(), beforeJournal ? Side::old : Side::restored) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Steps, RestoreKilledAtStep,
                         ::testing::Values("staged orvel.sqlite", "journaled", "aside orvel.sqlite",
                                           "placed orvel.sqlite", "aside note-images", "placed note-images",
                                           "aside article-images", "placed article-images", "committed",
                                           "cleaned"));

TEST_F(RestoreCrash, AStagedFileDamagedBeforeTheNextStartPutsTheOldDataBack) {
    std::unique_ptr<QProcess> child(startChild(QStringLiteral("aside note-images")));
    ASSERT_TRUE(child->waitForFinished(120'000));
    ASSERT_EQ(child->exitStatus(), QProcess::CrashExit);
    const QString staged = QDir(RestoreSwap::stagingPath(data_)).filePath(QStringLiteral("note-images"));
    const QStringList images = QDir(staged).entryList(QDir::Files);
    ASSERT_FALSE(images.isEmpty());
    writeFile(QDir(staged).filePath(images.first()), "cut short");
    EXPECT_EQ(startAgain(), Side::old);
}

// The whole restore from the settings pane, killed at random moments across its length.
class RestoreKilledAtRandom : public RestoreCrash, public ::testing::WithParamInterface<int> {
protected:
    // How long an uninterrupted restore takes here, from the child's "restoring" to its "restored".
    qint64 restoreDuration() {
        static qint64 measured = 0;
        if (measured > 0) return measured;
        std::unique_ptr<QProcess> child(startChild());
        QByteArray output;
        EXPECT_TRUE(waitForLine(*child, "restoring", output));
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(waitForLine(*child, "restored", output));
        measured = std::max<qint64>(timer.elapsed(), 1);
        EXPECT_TRUE(child->waitForFinished(120'000));
        // Back to the old data for the run itself.
        QDir(data_).removeRecursively();
        fill(data_, QStringLiteral("old"), oldTasks, 8);
        return measured;
    }
};

TEST_P(RestoreKilledAtRandom, StartsOnOneWholeDataSet) {
    const qint64 duration = restoreDuration();
    // Spread over the runs, each at a random point of its own twentieth.
    const double at = (GetParam() + QRandomGenerator::global()->generateDouble()) / 20.0;
    std::unique_ptr<QProcess> child(startChild());
    QByteArray output;
    ASSERT_TRUE(waitForLine(*child, "restoring", output));
    if (!child->waitForFinished(int(double(duration) * at))) {
        child->kill();
        ASSERT_TRUE(child->waitForFinished(120'000));
    }
    if (child->exitStatus() == QProcess::NormalExit) {
        EXPECT_EQ(child->exitCode(), 0) << "a restore let be succeeds";
    }
    startAgain();
}

INSTANTIATE_TEST_SUITE_P(Runs, RestoreKilledAtRandom, ::testing::Range(0, 20));

} // namespace
} // namespace orvel
