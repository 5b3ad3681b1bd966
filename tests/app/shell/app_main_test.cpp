#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/storage/app_data_directory.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/shell/app_main.h"
#include "engine/completion.h"
#include "tests/support/database_fixture.h"
#include "tests/support/stop_recorder.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Log = std::shared_ptr<QStringList>;

// Every stand-in's work stays pending until the test lets it finish, so nothing waits for it unseen.
class PendingWork {
public:
    QCoro::Task<void> wait() {
        engine::Completion<bool> done;
        pending_.push_back(done);
        co_await done;
    }
    void finishAll() {
        for (auto& done : pending_)
            done.resolve(true);
        pending_.clear();
    }

private:
    std::vector<engine::Completion<bool>> pending_;
};

class RecordingTranscription : public test::IdleTranscriptionService {
public:
    RecordingTranscription(Log log, PendingWork& work) : log_(std::move(log)), work_(work) {}
    QCoro::Task<void> recoverOrphanedSessions() override {
        *log_ << QStringLiteral("recoverOrphanedSessions");
        return work_.wait();
    }
    QCoro::Task<void> primeRecordingPermissions() override {
        *log_ << QStringLiteral("primeRecordingPermissions");
        return work_.wait();
    }

private:
    Log log_;
    PendingWork& work_;
};

class RecordingTokenStore : public SecureTokenStore {
public:
    RecordingTokenStore(Log log, PendingWork& work) : log_(std::move(log)), work_(work) {}
    QCoro::Task<std::optional<QString>> read(const QString&) override { co_return std::nullopt; }
    QCoro::Task<void> write(const QString&, const QString&) override { co_return; }
    QCoro::Task<void> remove(const QString& key) override {
        *log_ << QStringLiteral("tokenStore.remove ") + key;
        return work_.wait();
    }

private:
    Log log_;
    PendingWork& work_;
};

class RecordingHost : public AppStartupHost {
public:
    explicit RecordingHost(Log log) : log_(std::move(log)) {}

    void bindUiToolkit() override { *log_ << QStringLiteral("bindUiToolkit"); }
    QCoro::Task<QString> initAppDataDirectory() override {
        *log_ << QStringLiteral("initAppDataDirectory");
        const engine::Completion<QString> done = directory;
        QString path = co_await done;
        co_return path;
    }
    engine::BinaryMessenger& messenger() override { return pair.second(); }
    void showStartupError(const QString& message) override { *log_ << QStringLiteral("error: ") + message; }
    void runApp(ProviderContainer& container) override {
        *log_ << QStringLiteral("runApp");
        shownWith = &container;
    }

    engine::Completion<QString> directory;
    engine::MessengerPair pair;
    ProviderContainer* shownWith = nullptr;

private:
    Log log_;
};

struct Startup {
    QTemporaryDir data{test::scratchTemplate()};
    Log log = std::make_shared<QStringList>();
    PendingWork work;
    RecordingHost host{log};
    bool finished = false;
    std::unique_ptr<ProviderContainer> container;

    QTemporaryDir cache{test::scratchTemplate()};

    std::vector<Override> standIns() {
        return {
            appCacheDirectoryProvider.overrideWithValue(cache.path()),
            appDatabaseProvider.overrideWith([log = log, path = data.path()](Ref&) {
                *log << QStringLiteral("database");
                return std::make_shared<AppDatabase>([path] { return path; });
            }),
            meetingTranscriptionServiceProvider.overrideWithValue(
                std::make_shared<RecordingTranscription>(log, work)),
            tokenStoreProvider.overrideWithValue(std::make_shared<RecordingTokenStore>(log, work)),
            transcriptionCapabilityProvider.overrideWith([log = log, work = &work](Ref&) {
                *log << QStringLiteral("transcriptionCapability");
                return checkLater(*work);
            }),
        };
    }
    static QCoro::Task<TranscriptionCapability> checkLater(PendingWork& work) {
        co_await work.wait();
        co_return TranscriptionCapability::unsupported();
    }

    QCoro::Task<void> run(std::vector<Override> overrides) {
        auto result = co_await appMain(host, std::move(overrides));
        container = std::move(result);
        finished = true;
    }
};

} // namespace

TEST(AppMain, RunsItsStepsInOrderAndWaitsOnlyForTheFolderAndTheDatabase) {
    Startup startup;
    auto running = startup.run(startup.standIns());
    EXPECT_EQ(*startup.log, QStringList({"bindUiToolkit", "initAppDataDirectory"}));
    test::drainEvents();
    EXPECT_EQ(startup.log->size(), 2) << "nothing goes on until the folder is resolved";

    startup.host.directory.resolve(QStringLiteral("/data/Orvel"));
    EXPECT_EQ(*startup.log, QStringList({"bindUiToolkit", "initAppDataDirectory", "database"}))
        << "the database object exists; the rest waits for its file to open";

    ASSERT_TRUE(test::waitUntil([&] { return startup.finished; }));
    EXPECT_EQ(*startup.log,
              QStringList({"bindUiToolkit", "initAppDataDirectory", "database", "recoverOrphanedSessions",
                           "primeRecordingPermissions", "transcriptionCapability",
                           "tokenStore.remove brevant.api_key", "runApp"}));
    EXPECT_TRUE(startup.finished) << "the views run while the early work is still going on";
    ASSERT_NE(startup.container, nullptr);
    EXPECT_EQ(startup.host.shownWith, startup.container.get());
    EXPECT_EQ(startup.container->read(appDataDirectoryProvider), QStringLiteral("/data/Orvel"));
    EXPECT_EQ(startup.container->read(binaryMessengerProvider), &startup.host.pair.second());
    EXPECT_TRUE(startup.container->read(transcriptionCapabilityProvider).isLoading());

    startup.work.finishAll();
    test::drainEvents();
    EXPECT_TRUE(startup.container->read(transcriptionCapabilityProvider).hasValue());
}

// The features' steps before the database run through appMain: the backup's clears the working copies an
// interrupted backup left in the cache.
TEST(AppMain, ClearsWhatAnInterruptedBackupLeftBeforeTheDatabaseOpens) {
    Startup startup;
    const QString leftover = QDir(startup.cache.path()).filePath(QStringLiteral("backup-work/snapshot.zip"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(leftover).absolutePath()));
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    auto running = startup.run(startup.standIns());
    startup.host.directory.resolve(startup.data.path());
    ASSERT_TRUE(test::waitUntil([&] { return startup.finished; }));
    EXPECT_EQ(startup.log->last(), QStringLiteral("runApp"));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    startup.work.finishAll();
    test::drainEvents();
}

TEST(AppMain, AFailedMoveOfTheAppDataShowsTheFolderAndCauseAndStartsNothing) {
    Startup startup;
    auto running = startup.run(startup.standIns());
    startup.host.directory.reject(std::make_exception_ptr(AppDataMigrationError(
        QStringLiteral("/home/ada/.local/share/Orvel"), QStringLiteral("No space left on device"))));
    test::drainEvents();
    ASSERT_TRUE(startup.finished);
    EXPECT_EQ(startup.container, nullptr);
    ASSERT_EQ(startup.log->size(), 3);
    EXPECT_EQ(startup.log->last(), QStringLiteral("error: Orvel could not prepare its data folder "
                                                  "/home/ada/.local/share/Orvel: No space left on device."));
}

TEST(AppMain, AnyOtherFailureBeforeTheViewsRunIsShownToo) {
    Startup startup;
    std::vector<Override> overrides = startup.standIns();
    overrides.push_back(tokenStoreProvider.overrideWith([](Ref&) -> std::shared_ptr<SecureTokenStore> {
        throw SecureTokenStoreError("The keychain is locked");
    }));
    overrides.erase(overrides.begin() + 3); // the recording store: the failing one stands in
    auto running = startup.run(std::move(overrides));
    startup.host.directory.resolve(QStringLiteral("/data/Orvel"));
    ASSERT_TRUE(test::waitUntil([&] { return startup.finished; }));
    EXPECT_EQ(startup.container, nullptr);
    EXPECT_FALSE(startup.log->contains(QStringLiteral("runApp")));
    EXPECT_EQ(startup.log->last(), QStringLiteral("error: Orvel could not start: The keychain is locked"));
    startup.work.finishAll();
    test::drainEvents();
}
