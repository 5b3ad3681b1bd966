// The scheduler as the app wires it: what it hears as a change, and where a tapped nudge leads, from the
// native end of the channels on a real database, with a test clock in Berlin.
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/report/status_update_providers.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/nudges/nudge_providers.h"
#include "app/features/nudges/nudges_settings.h"
#include "engine/binary_messenger.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/timer_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

// The standup draft of any day, as the test sets it.
class TestDraft : public Notifier<std::optional<QString>> {
public:
    std::optional<QString> build() override { return std::nullopt; }
    void set(QString draft) { setState(std::move(draft)); }
};
inline const NotifierProvider<TestDraft> testDraftProvider{"testDraftProvider"};

inline const Provider<NudgeInputs> testInputsProvider{"testInputsProvider",
                                                      [](Ref& ref) { return watchNudgeInputs(ref); }};

std::shared_ptr<const RouteTable> routes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{
            {.path = QStringLiteral("/today"), .page = QStringLiteral("TodayScreen")},
            {.path = QStringLiteral("/week"), .page = QStringLiteral("WeekScreen")},
            {.path = QStringLiteral("/replay"),
             .page = QStringLiteral("DayReplayScreen"),
             .children = {{.path = QStringLiteral(":day"), .page = QStringLiteral("DayReplayScreen")}}},
        },
        QStringLiteral("/today"));
}

class NudgeWiring : public ::testing::Test {
protected:
    test::ScopedTimeZone zone{"Europe/Berlin"};
    TestClock clock{QDateTime(QDate(2025, 3, 4), QTime(9, 20))};
    ScopedClock scopedClock{clock};
    QTemporaryDir dir{test::scratchTemplate()};
    engine::MessengerPair pair;
    test::FakeNativeChannel nudges{pair.first(), u"nudges"};
    test::FakeNativeChannel sleep{pair.first(), u"sleep"};
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDataDirectoryProvider.overrideWithValue(dir.path()),
        binaryMessengerProvider.overrideWithValue(&pair.second()),
        routeTableProvider.overrideWithValue(routes()),
        test::appIntentsOverride(),
        standupDraftProvider.overrideWith(
            [](Ref& ref, const QDateTime&) { return ref.watch(testDraftProvider); }),
    });
    Subscription router = container->listen(routerProvider, [](const std::shared_ptr<Router>&) {});

    void TearDown() override {
        router.cancel();
        test::awaitTimerRestored(*container);
        container.reset();
        test::drainEvents();
    }
    QString location() { return container->read(routerProvider)->location(); }
    std::shared_ptr<RootNavigator> navigator() { return container->read(rootNavigatorKey); }
    void open(const QString& payload) {
        test::await(openNudgeTarget(container.get(), NudgeTarget::fromPayload(payload)));
    }
};

} // namespace

TEST_F(NudgeWiring, TapsOpenTodayOrTheDaysReplay) {
    container->read(routerProvider)->go(QStringLiteral("/week"));
    open(QStringLiteral("today"));
    EXPECT_EQ(location(), "/today");
    open(QStringLiteral("replay:2025-03-04T09:30:00"));
    EXPECT_EQ(location(), "/replay/2025-03-04");

    // Through the channel, once the scheduler listens for taps.
    container->read(nudgeSchedulerProvider);
    ASSERT_TRUE(test::waitUntil([&] { return nudges.methods().contains(QStringLiteral("listening")); }));
    container->read(routerProvider)->go(QStringLiteral("/week"));
    EXPECT_EQ(nudges.callLibrary(QStringLiteral("onTap"), engine::ChannelValue("today")).kind,
              engine::MethodReply::Kind::Success);
    EXPECT_TRUE(test::waitUntil([&] { return location() == "/today"; }));
}

TEST_F(NudgeWiring, AStandupTapShowsTheDraftThatComesWithinFiveSeconds) {
    navigator()->attachHost();
    container->read(routerProvider)->go(QStringLiteral("/week"));
    auto opening =
        openNudgeTarget(container.get(), NudgeTarget::fromPayload(QStringLiteral("standup:2025-03-04")));
    EXPECT_EQ(location(), "/today");
    clock.advance(4s);
    EXPECT_TRUE(navigator()->openDialogs().isEmpty());
    container->notifier(testDraftProvider).set(QStringLiteral("Standup — Tue, Mar 4"));
    ASSERT_TRUE(test::waitUntil([&] { return navigator()->openDialogs().size() == 1; }));
    EXPECT_EQ(navigator()->openDialogs(), QStringList{"StatusUpdateDialog"});
    const QVariantMap shown = navigator()->data(navigator()->index(0), RootNavigator::PropertiesRole).toMap();
    EXPECT_EQ(shown.value("title"), "Standup draft");
    EXPECT_EQ(shown.value("text"), "Standup — Tue, Mar 4");
    navigator()->dismissAll();
    test::await(std::move(opening));
}

TEST_F(NudgeWiring, AStandupDraftLaterThanFiveSecondsShowsNothing) {
    navigator()->attachHost();
    auto opening =
        openNudgeTarget(container.get(), NudgeTarget::fromPayload(QStringLiteral("standup:2025-03-04")));
    clock.advance(5s);
    test::await(std::move(opening));
    container->notifier(testDraftProvider).set(QStringLiteral("Standup — Tue, Mar 4"));
    test::drainEvents();
    EXPECT_EQ(location(), "/today");
    EXPECT_TRUE(navigator()->openDialogs().isEmpty());
}

TEST_F(NudgeWiring, ChangesAreWhatTheRulesReadButNotTheTimersTick) {
    int events = 0;
    const Subscription counting =
        container->read(testInputsProvider).changes.listen([&](const Event&) { ++events; });
    // The settings row and today's lists arrive as they load.
    test::waitUntil([] { return false; }, 300);
    const auto changedOnce = [&](const char* what, const std::function<void()>& act) {
        const int before = events;
        act();
        EXPECT_TRUE(test::waitUntil([&] { return events > before; })) << what;
    };

    changedOnce("a setting",
                [&] { test::await(setNudgesQuiet(*container->read(settingsDaoProvider), true)); });
    changedOnce("the work session",
                [&] { test::await(container->read(workSessionsDaoProvider)->startWork()); });
    auto task = TasksCompanion::insert(QStringLiteral("Write report"));
    task.id = QStringLiteral("t1");
    test::await(container->read(tasksDaoProvider)->insertTask(task));
    changedOnce("the timed task",
                [&] { test::await(container->notifier(timerControllerProvider).start("t1")); });
    changedOnce("a wake", [&] { sleep.sendToLibrary(QStringLiteral("onWake")); });

    test::waitUntil([] { return false; }, 200);
    const int settled = events;
    clock.advance(5s);
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(events, settled) << "the timer's tick every second is no change";
}
