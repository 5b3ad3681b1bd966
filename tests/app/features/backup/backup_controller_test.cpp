#include "app/features/backup/backup_controller.h"
#include "app/features/backup/backup_scheduler.h"
#include "app/features/backup/local_folder_destination.h"
#include "tests/app/features/backup/backup_test_fixture.h"
#include "tests/support/test_clock.h"

namespace orvel {
namespace {

using test::readFile;
using test::writeFile;

// A destination in memory that records what was asked of it.
class FakeDestination final : public BackupDestination {
public:
    bool ready = true;
    std::map<QString, QByteArray> files; // name -> archive
    int uploads = 0;
    QStringList removed;
    bool corruptDownloads = false;

    QCoro::Task<bool> isReady() override { co_return ready; }
    QCoro::Task<std::vector<SnapshotRef>> listSnapshots() override {
        std::vector<SnapshotRef> refs;
        for (const auto& [name, bytes] : files)
            if (auto ref = BackupFileName::tryParse(name, name)) refs.push_back(*ref);
        sortNewestFirst(refs);
        co_return refs;
    }
    QCoro::Task<void> upload(QString name, QString archivePath) override {
        ++uploads;
        files[name] = readFile(archivePath);
        co_return;
    }
    QCoro::Task<void> download(SnapshotRef snapshot, QString targetPath) override {
        writeFile(targetPath, corruptDownloads ? QByteArray("not a zip") : files.at(snapshot.id));
        co_return;
    }
    QCoro::Task<void> remove(SnapshotRef snapshot) override {
        removed << snapshot.id;
        files.erase(snapshot.id);
        co_return;
    }

    void addSnapshot(const QString& dataset, qint64 revision, qint64 millis = 1718000000000) {
        BackupManifest m;
        m.datasetId = dataset;
        m.revision = revision;
        m.deviceId = QStringLiteral("other-device");
        m.createdAt = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
        files[BackupFileName::format(m)] = "placeholder";
    }
};

class RecordingLifecycle final : public BackupDatabaseLifecycle {
public:
    explicit RecordingLifecycle(AppDatabase& db) : db_(db) {}
    QStringList calls;
    QCoro::Task<void> closeForRestore() override {
        calls << "close";
        co_await db_.close();
    }
    void reopenAfterRestore() override { calls << "reopen"; }

private:
    AppDatabase& db_;
};

class BackupControllerTest : public test::BackupServiceFixture {
protected:
    TestClock clock_{QDateTime(QDate(2024, 6, 10), QTime(9, 30), Qt::UTC)};
    ScopedClock scopedClock_{clock_};
    std::shared_ptr<BackupStateStore> store_ = std::make_shared<BackupStateStore>(dataDir_.path());
    std::shared_ptr<BackupService> service_ =
        std::make_shared<BackupService>(db_, dataDir_.path(), workPath());
    BackupController controller_{service_, store_, QStringLiteral("0.3.0"),
                                 [] { return QStringLiteral("new-dataset"); }};
    FakeDestination destination_;

    BackupOutcome backUp() { return test::await(controller_.backUpNow(destination_)); }
    void setState(const std::optional<QString>& dataset, qint64 revision) {
        BackupState state = store_->load();
        state.datasetId = dataset;
        state.lastRevision = revision;
        store_->save(state);
    }
};

TEST_F(BackupControllerTest, FirstBackupStartsADatasetAtRevisionOne) {
    const auto outcome = backUp();
    ASSERT_TRUE(std::holds_alternative<BackupSucceeded>(outcome));
    const BackupState state = store_->load();
    EXPECT_EQ(state.datasetId, "new-dataset");
    EXPECT_EQ(state.lastRevision, 1);
    EXPECT_EQ(state.lastBackupAt, clock_.now().toUTC());
    ASSERT_EQ(destination_.files.size(), 1u);
    const auto ref = BackupFileName::tryParse(destination_.files.begin()->first, {});
    EXPECT_EQ(ref->revision, 1);
    EXPECT_EQ(ref->deviceId, state.deviceId);
}

TEST_F(BackupControllerTest, NumbersAfterTheNewestOrRefusesToOverwrite) {
    setState(QStringLiteral("ds"), 4);
    destination_.addSnapshot("ds", 4);
    ASSERT_TRUE(std::holds_alternative<BackupSucceeded>(backUp()));
    EXPECT_EQ(store_->load().lastRevision, 5);

    destination_.addSnapshot("ds", 7);
    const int uploads = destination_.uploads;
    const auto ahead = backUp();
    ASSERT_TRUE(std::holds_alternative<BackupNeedsPull>(ahead));
    EXPECT_EQ(std::get<BackupNeedsPull>(ahead).latest.revision, 7);
    EXPECT_EQ(destination_.uploads, uploads);
    EXPECT_EQ(store_->load().lastRevision, 5);
}

TEST_F(BackupControllerTest, ADeviceWithoutDatasetSeesAnotherDataset) {
    destination_.addSnapshot("someone-else", 2);
    EXPECT_TRUE(std::holds_alternative<BackupDatasetConflict>(backUp()));
    EXPECT_EQ(destination_.uploads, 0);
    EXPECT_EQ(test::await(controller_.checkFreshness(destination_)), BackupFreshness::differentDataset);
}

TEST_F(BackupControllerTest, KeepsTheTenNewestOfTheDatasetAndEveryOtherDataset) {
    setState(QStringLiteral("ds"), 10);
    for (int r = 1; r <= 10; ++r)
        destination_.addSnapshot("ds", r, 1718000000000 + r);
    // Another dataset in the same place, older than ours so that ours is the newest.
    destination_.addSnapshot("other", 1);
    FakeDestination& d = destination_;

    ASSERT_TRUE(std::holds_alternative<BackupSucceeded>(backUp()));
    ASSERT_EQ(d.removed.size(), 1);
    EXPECT_EQ(BackupFileName::tryParse(d.removed.front(), {})->revision, 1);
    int ours = 0, others = 0;
    for (const auto& [name, bytes] : d.files)
        (BackupFileName::tryParse(name, {})->datasetId == "ds" ? ours : others)++;
    EXPECT_EQ(ours, 10);
    EXPECT_EQ(others, 1);
}

TEST_F(BackupControllerTest, RestoreTakesTheSnapshotsIdentityAndKeepsTheDevice) {
    addTask(QStringLiteral("In the snapshot"));
    BackupIdentity other{"0.3.0", "their-dataset", 7, "their-device", "Laptop"};
    const QString archive = work_.filePath("theirs.orvelbak");
    const BackupManifest made = test::await(service_->createSnapshot(clock_.now(), other, archive));
    destination_.files[BackupFileName::format(made)] = readFile(archive);
    addTask(QStringLiteral("After it"));
    const QString deviceId = store_->load().deviceId;

    RecordingLifecycle lifecycle(*db_);
    const auto ref = test::await(destination_.latestSnapshot());
    const BackupManifest restored = test::await(controller_.restore(destination_, *ref, lifecycle));
    EXPECT_EQ(restored.revision, 7);
    EXPECT_EQ(lifecycle.calls, (QStringList{"close", "reopen"}));
    const BackupState state = store_->load();
    EXPECT_EQ(state.datasetId, "their-dataset");
    EXPECT_EQ(state.lastRevision, 7);
    EXPECT_EQ(state.lastBackupAt, made.createdAt);
    EXPECT_EQ(state.deviceId, deviceId);
    auto reopened = openDatabase();
    EXPECT_EQ(taskCount(*reopened), 1);
}

TEST_F(BackupControllerTest, ARestoreThatFailsValidationNeverClosesTheDatabase) {
    destination_.addSnapshot("ds", 3);
    destination_.corruptDownloads = true;
    RecordingLifecycle lifecycle(*db_);
    const auto ref = test::await(destination_.latestSnapshot());
    EXPECT_THROW(test::await(controller_.restore(destination_, *ref, lifecycle)), BackupException);
    EXPECT_TRUE(lifecycle.calls.isEmpty());
    EXPECT_FALSE(db_->isClosed());
}

TEST_F(BackupControllerTest, BackupsQueueBehindEachOther) {
    auto first = controller_.backUpNow(destination_);
    auto second = controller_.backUpNow(destination_);
    const auto a = test::await(std::move(first));
    const auto b = test::await(std::move(second));
    ASSERT_TRUE(std::holds_alternative<BackupSucceeded>(a));
    ASSERT_TRUE(std::holds_alternative<BackupSucceeded>(b));
    EXPECT_EQ(std::get<BackupSucceeded>(a).manifest.revision, 1);
    EXPECT_EQ(std::get<BackupSucceeded>(b).manifest.revision, 2);
}

TEST(BackupStateFile, ReadsBackWhatItWritesAndReplacesWhatItCannotRead) {
    QTemporaryDir dir;
    BackupStateStore store(dir.path());
    BackupState state = store.load();
    EXPECT_FALSE(state.deviceId.isEmpty());
    EXPECT_EQ(state.lastRevision, 0);
    state.datasetId = "ds";
    state.lastRevision = 3;
    state.destinationKind = BackupDestinationKind::folder;
    state.folderPath = "/backups";
    state.automaticEnabled = true;
    state.lastBackupAt = QDateTime(QDate(2024, 6, 10), QTime(9, 30), Qt::UTC);
    store.save(state);
    EXPECT_EQ(store.load(), state);
    EXPECT_TRUE(readFile(dir.filePath("backup_state.json")).startsWith("{\"deviceId\":"));

    writeFile(dir.filePath("backup_state.json"), "[]");
    const BackupState fresh = store.load();
    EXPECT_NE(fresh.deviceId, state.deviceId);
    EXPECT_FALSE(fresh.datasetId);

    writeFile(dir.filePath("backup_state.json"),
              R"({"deviceId":"d","deviceName":"n","lastRevision":"3","automaticEnabled":"true"})");
    const BackupState loose = store.load();
    EXPECT_EQ(loose.deviceId, "d");
    EXPECT_EQ(loose.lastRevision, 0);
    EXPECT_FALSE(loose.automaticEnabled);
}

TEST(BackupSchedulerTest, BacksUpOnceForQuickBackgroundEventsAndOnlyWhenSetUp) {
    auto lifecycle = std::make_shared<AppLifecycle>();
    BackupState state;
    state.automaticEnabled = true;
    state.destinationKind = BackupDestinationKind::folder;
    int backups = 0;
    std::optional<engine::Completion<bool>> gate;
    std::vector<BackupFreshness> published;
    auto loadState = [&]() -> QCoro::Task<BackupState> { co_return state; };
    auto checkFreshness = []() -> QCoro::Task<BackupFreshness> { co_return BackupFreshness::upToDate; };
    auto backUp = [&]() -> QCoro::Task<BackupOutcome> {
        ++backups;
        gate.emplace();
        co_await *gate;
        co_return BackupNeedsPull{};
    };
    BackupScheduler::Hooks hooks{loadState, checkFreshness, backUp,
                                 [&](BackupFreshness f) { published.push_back(f); }};
    auto scheduler = std::make_shared<BackupScheduler>(hooks, lifecycle);
    scheduler->start();
    scheduler->start();
    lifecycle->set(engine::AppLifecycleState::Hidden);
    lifecycle->set(engine::AppLifecycleState::Paused);
    test::drainEvents();
    EXPECT_EQ(backups, 1);
    gate->resolve(true);
    test::drainEvents();
    EXPECT_EQ(published, (std::vector<BackupFreshness>{BackupFreshness::destinationAhead}));

    lifecycle->set(engine::AppLifecycleState::Resumed);
    test::drainEvents();
    EXPECT_EQ(published.back(), BackupFreshness::upToDate);

    state.automaticEnabled = false;
    lifecycle->set(engine::AppLifecycleState::Hidden);
    test::drainEvents();
    EXPECT_EQ(backups, 1);
}

} // namespace
} // namespace orvel
