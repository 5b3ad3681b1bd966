#include "app/core/database/daos/settings_dao.h"
#include "app/features/activity/activity_sampler.h"
#include "app/features/backup/backup_scheduler.h"
#include "app/features/calendar_sync/sync_scheduler.h"
#include "app/features/companion/companion_bridge.h"
#include "app/features/join_overlay/join_overlay_manager.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/features/nudges/nudge_providers.h"
#include "app/features/quick_capture/quick_capture_controller.h"
#include "app/features/read_later/read_later_startup.h"
#include "app/features/tasks/recurring_task_sweep.h"
#include "app/features/time_tracking/away_detection.h"
#include "app/features/time_tracking/away_watcher.h"
#include "app/shell/app_features.h"
#include "app/shell/orvel_app.h"
#include "tests/support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

using OrvelAppLog = std::shared_ptr<QStringList>;

// A service whose start() writes its name into the log.
template <typename Service> class Recorded : public Service {
public:
    Recorded(OrvelAppLog log, QString name) : log_(std::move(log)), name_(std::move(name)) {}
    void start() override { *log_ << name_ + QStringLiteral(".start"); }

private:
    OrvelAppLog log_;
    QString name_;
};

class RecordedSyncScheduler : public SyncScheduler {
public:
    explicit RecordedSyncScheduler(OrvelAppLog log) : SyncScheduler({}, nullptr), log_(std::move(log)) {}
    void start() override { *log_ << QStringLiteral("syncScheduler.start"); }

private:
    OrvelAppLog log_;
};

class RecordedBackupScheduler : public BackupScheduler {
public:
    explicit RecordedBackupScheduler(OrvelAppLog log) : BackupScheduler({}, nullptr), log_(std::move(log)) {}
    void start() override { *log_ << QStringLiteral("backupScheduler.start"); }

private:
    OrvelAppLog log_;
};

class RecordedNudgeScheduler : public NudgeScheduler {
public:
    explicit RecordedNudgeScheduler(OrvelAppLog log)
        : NudgeScheduler({}, nullptr, nullptr, {}), log_(std::move(log)) {}
    void start() override { *log_ << QStringLiteral("nudgeScheduler.start"); }

private:
    OrvelAppLog log_;
};

class RecordedAwayWatcher : public AwayWatcher {
public:
    explicit RecordedAwayWatcher(OrvelAppLog log) : AwayWatcher(nullptr, {}), log_(std::move(log)) {}
    void start() override { *log_ << QStringLiteral("awayWatcher.start"); }

private:
    OrvelAppLog log_;
};

class RecordedQuickCapture : public QuickCaptureController {
public:
    explicit RecordedQuickCapture(OrvelAppLog log)
        : QuickCaptureController(nullptr, nullptr), log_(std::move(log)) {}
    void start() override { *log_ << QStringLiteral("quickCapture.start"); }

private:
    OrvelAppLog log_;
};

class RecordedMcpServer : public McpServerController {
public:
    explicit RecordedMcpServer(OrvelAppLog log) : log_(std::move(log)) {}
    McpServerStatus build() override {
        *log_ << QStringLiteral("mcpServer.created");
        return {};
    }

private:
    OrvelAppLog log_;
};

std::vector<Override> recordingServices(const OrvelAppLog& log) {
    return {
        routeTableProvider.overrideWithValue(appRouteTable()),
        syncSchedulerProvider.overrideWith(
            [log](Ref&) { return std::make_shared<RecordedSyncScheduler>(log); }),
        joinOverlayManagerProvider.overrideWith([log](Ref&) {
            return std::make_shared<Recorded<JoinOverlayManager>>(log, QStringLiteral("joinOverlayManager"));
        }),
        backupSchedulerProvider.overrideWith(
            [log](Ref&) { return std::make_shared<RecordedBackupScheduler>(log); }),
        nudgeSchedulerProvider.overrideWith(
            [log](Ref&) { return std::make_shared<RecordedNudgeScheduler>(log); }),
        awayWatcherProvider.overrideWith([log](Ref&) { return std::make_shared<RecordedAwayWatcher>(log); }),
        activitySamplerProvider.overrideWith([log](Ref&) {
            *log << QStringLiteral("activitySampler.created");
            return std::make_shared<ActivitySampler>(ActivitySources{}, nullptr);
        }),
        quickCaptureControllerProvider.overrideWith([log](Ref&) -> std::shared_ptr<QuickCaptureController> {
            return std::make_shared<RecordedQuickCapture>(log);
        }),
        companionBridgeProvider.overrideWith([log](Ref&) {
            *log << QStringLiteral("companionBridge.created");
            return std::shared_ptr<CompanionChannel>();
        }),
        mcpServerControllerProvider.overrideWith(
            [log](Ref&) { return std::make_unique<RecordedMcpServer>(log); }),
        readLaterStartupProvider.overrideWith([log](Ref&) -> QCoro::Task<bool> {
            *log << QStringLiteral("readLaterStartup.created");
            co_return true;
        }),
        recurringTaskSweepProvider.overrideWith([log](Ref&) -> QCoro::Task<bool> {
            *log << QStringLiteral("recurringTaskSweep.run");
            co_return true;
        }),
    };
}

class ThemeSetting : public Notifier<std::optional<QString>> {
public:
    std::optional<QString> build() override { return std::nullopt; }
    void set(std::optional<QString> name) { setState(std::move(name)); }
};
inline const NotifierProvider<ThemeSetting> testThemeSettingProvider{"testThemeSettingProvider"};

} // namespace

TEST(OrvelApp, StartsTheServicesInOrderThenListensToTheSweep) {
    const OrvelAppLog log = std::make_shared<QStringList>();
    ProviderContainer container(recordingServices(log));
    {
        OrvelAppModel app;
        app.attach(container);
        EXPECT_EQ(*log,
                  QStringList({"syncScheduler.start", "joinOverlayManager.start", "backupScheduler.start",
                               "nudgeScheduler.start", "awayWatcher.start", "activitySampler.created",
                               "quickCapture.start", "companionBridge.created", "mcpServer.created",
                               "readLaterStartup.created", "recurringTaskSweep.run"}));

        // A new day invalidates the sweep; because the root app listens, it runs again at once.
        container.invalidate(recurringTaskSweepProvider);
        container.flush();
        EXPECT_EQ(log->count(QStringLiteral("recurringTaskSweep.run")), 2);
    }
    // Without the root app's listener an invalidated sweep waits for its next read.
    container.invalidate(recurringTaskSweepProvider);
    container.flush();
    EXPECT_EQ(log->count(QStringLiteral("recurringTaskSweep.run")), 2);
    EXPECT_EQ(log->count(QStringLiteral("syncScheduler.start")), 1);
}

TEST(OrvelApp, StoredThemeNameGivesTheThemeMode) {
    using Mode = ThemeMode;
    const struct {
        std::optional<QString> name;
        Mode mode;
    } cases[] = {{QStringLiteral("dark"), Mode::dark},
                 {QStringLiteral("light"), Mode::light},
                 {QStringLiteral("system"), Mode::system},
                 {QStringLiteral(""), Mode::system},
                 {QStringLiteral("Dark"), Mode::system},
                 {QStringLiteral(" light"), Mode::system},
                 {std::nullopt, Mode::system}};
    for (const auto& c : cases)
        EXPECT_EQ(themeModeFromName(c.name), c.mode)
            << c.name.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(OrvelApp, ChangingTheStoredThemeReThemesAtOnceAndTheRouterStartsOnToday) {
    const OrvelAppLog log = std::make_shared<QStringList>();
    std::vector<Override> overrides = recordingServices(log);
    overrides.push_back(
        themeModeSettingProvider.overrideWith([](Ref& ref) { return ref.watch(testThemeSettingProvider); }));
    ProviderContainer container(std::move(overrides));
    OrvelAppModel app;
    app.attach(container);
    EXPECT_EQ(app.themeMode(), ThemeMode::system);
    ASSERT_NE(app.router(), nullptr);
    EXPECT_EQ(app.router()->location(), QStringLiteral("/today"));
    EXPECT_EQ(app.router(), container.read(routerProvider).get());

    QSignalSpy themed(&app, &OrvelAppModel::themeModeChanged);
    container.notifier(testThemeSettingProvider).set(QStringLiteral("dark"));
    container.flush();
    EXPECT_EQ(app.themeMode(), ThemeMode::dark);
    container.notifier(testThemeSettingProvider).set(QStringLiteral("light"));
    container.flush();
    EXPECT_EQ(app.themeMode(), ThemeMode::light);
    container.notifier(testThemeSettingProvider).set(QStringLiteral("sepia"));
    container.flush();
    EXPECT_EQ(app.themeMode(), ThemeMode::system);
    EXPECT_EQ(themed.count(), 3);
}

TEST(OrvelApp, TheStoredSettingsRowDrivesTheTheme) {
    QTemporaryDir dir;
    std::vector<Override> overrides = recordingServices(std::make_shared<QStringList>());
    overrides.push_back(appDataDirectoryProvider.overrideWithValue(dir.path()));
    ProviderContainer container(std::move(overrides));
    OrvelAppModel app;
    app.attach(container);
    // No row yet: the defaults say "system".
    ASSERT_TRUE(test::waitUntil([&] { return container.read(settingsProvider).hasValue(); }));
    EXPECT_EQ(app.themeMode(), ThemeMode::system);

    test::await(container.read(settingsDaoProvider)->setThemeMode(ThemeMode::dark));
    ASSERT_TRUE(test::waitUntil([&] { return app.themeMode() == ThemeMode::dark; }));
}
