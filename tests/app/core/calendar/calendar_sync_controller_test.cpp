#include "app/core/ai_assist/mirrored_meeting_router.h"
#include "app/core/async/shared_future.h"
#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/calendar/calendar_sync_service.h"
#include "tests/support/calendar_sync_fakes.h"
#include "tests/support/calendar_test_fixture.h"

#include <deque>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace orvel::test;

namespace {

// A sync service whose runs wait for the test and end as scripted.
class ScriptedSync final : public CalendarSyncService {
public:
    ScriptedSync() : CalendarSyncService(nullptr, nullptr, nullptr, nullptr, nullptr, {}) {}

    int runs = 0;
    // Each run waits for the gate at the front, when there is one.
    std::deque<SharedFuture<void>> gates;
    std::function<CalendarSyncResult()> outcome = [] { return CalendarSyncResult{}; };
    std::exception_ptr refreshError;

    QCoro::Task<CalendarSyncResult> syncAllWithResult(std::optional<QDateTime>) override {
        ++runs;
        if (!gates.empty()) {
            const SharedFuture<void> gate = gates.front();
            gates.pop_front();
            co_await gate;
        }
        co_return outcome();
    }
    QCoro::Task<void> refreshCalendarsForAccount(CalendarAccount) override {
        if (!gates.empty()) {
            const SharedFuture<void> gate = gates.front();
            gates.pop_front();
            co_await gate;
        }
        if (refreshError) std::rethrow_exception(refreshError);
    }
};

class CountingRouter final : public MirroredMeetingRouter {
public:
    int calls = 0;
    QCoro::Task<int> routeNewlyMirrored() override {
        ++calls;
        co_return 0;
    }
};

CalendarSyncResult failing(int count) {
    CalendarSyncResult result;
    for (int i = 0; i < count; ++i)
        result.failures.push_back(
            {CalendarSubscription{}, std::make_exception_ptr(std::runtime_error("no"))});
    return result;
}

// Sets `done` once the task has finished, however it finished.
QCoro::Task<void> track(QCoro::Task<void> task, bool& done) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
    done = true;
}

struct Controller {
    std::shared_ptr<ScriptedSync> service = std::make_shared<ScriptedSync>();
    std::shared_ptr<CountingRouter> router = std::make_shared<CountingRouter>();
    ProviderContainer container{
        {calendarSyncServiceProvider.overrideWithValue(std::shared_ptr<CalendarSyncService>(service)),
         mirroredMeetingRouterProvider.overrideWithValue(std::shared_ptr<MirroredMeetingRouter>(router))}};

    CalendarSyncController& sync() { return container.notifier(calendarSyncControllerProvider); }
    CalendarSyncStatus state() { return container.read(calendarSyncControllerProvider); }
};

TEST(CalendarSyncController, StatesFollowEachOperation) {
    using A = CalendarSyncActivity;
    enum class Call { syncAll, syncAllWithResult, refresh };
    struct Case {
        const char* name;
        Call call;
        std::function<void(ScriptedSync&)> script;
        CalendarSyncStatus during;
        CalendarSyncStatus after;
        bool throws;
        int routed;
    };
    const CalendarSyncStatus syncing{A::syncing, QStringLiteral("Syncing calendars...")};
    const Case cases[] = {
        {"sync", Call::syncAll, {}, syncing, {}, false, 1},
        {"sync with failing calendars",
         Call::syncAll,
         [](ScriptedSync& s) { s.outcome = [] { return failing(2); }; },
         syncing,
         {},
         false,
         1},
        {"sync that crashes",
         Call::syncAll,
         [](ScriptedSync& s) { s.outcome = []() -> CalendarSyncResult { throw std::logic_error("bug"); }; },
         syncing,
         {A::failed, QStringLiteral("Couldn't sync calendars.")},
         true,
         0},
        {"manual sync, two failing",
         Call::syncAllWithResult,
         [](ScriptedSync& s) { s.outcome = [] { return failing(2); }; },
         syncing,
         {A::failed, QStringLiteral("Couldn't sync 2 calendars.")},
         false,
         1},
        {"manual sync, one failing",
         Call::syncAllWithResult,
         [](ScriptedSync& s) { s.outcome = [] { return failing(1); }; },
         syncing,
         {A::failed, QStringLiteral("Couldn't sync 1 calendar.")},
         false,
         1},
        {"manual sync that crashes",
         Call::syncAllWithResult,
         [](ScriptedSync& s) { s.outcome = []() -> CalendarSyncResult { throw std::logic_error("bug"); }; },
         syncing,
         {A::failed, QStringLiteral("Couldn't sync calendars.")},
         true,
         0},
        {"refresh",
         Call::refresh,
         {},
         {A::refreshingCalendars, QStringLiteral("Updating calendars...")},
         {},
         false,
         0},
        {"refresh that fails",
         Call::refresh,
         [](ScriptedSync& s) {
             s.refreshError = std::make_exception_ptr(GoogleCalendarApiError(403, "Quota exceeded."));
         },
         {A::refreshingCalendars, QStringLiteral("Updating calendars...")},
         {A::failed, QStringLiteral("Google denied calendar access for a@x.com: Quota exceeded.")},
         true,
         0},
    };
    for (const Case& c : cases) {
        Controller controller;
        if (c.script) c.script(*controller.service);
        SharedFuture<void> gate;
        controller.service->gates.push_back(gate);
        CalendarAccount account;
        account.email = QStringLiteral("a@x.com");

        std::optional<CalendarSyncResult> result;
        auto run = [&]() -> QCoro::Task<void> {
            switch (c.call) {
            case Call::syncAll:
                co_await controller.sync().syncAll();
                break;
            case Call::syncAllWithResult:
                result = co_await controller.sync().syncAllWithResult();
                break;
            case Call::refresh:
                co_await controller.sync().refreshCalendarsForAccount(account);
                break;
            }
        };
        QCoro::Task<void> task = run();
        EXPECT_EQ(controller.state(), c.during) << c.name;
        gate.resolve();
        if (c.throws) {
            EXPECT_ANY_THROW(await(std::move(task))) << c.name;
        } else {
            EXPECT_NO_THROW(await(std::move(task))) << c.name;
        }
        EXPECT_EQ(controller.state(), c.after) << c.name;
        EXPECT_EQ(controller.router->calls, c.routed) << c.name;
        if (c.call == Call::syncAllWithResult && !c.throws) {
            EXPECT_TRUE(result && result->hasFailures()) << c.name;
        }
    }
}

TEST(CalendarSyncController, CallsDuringARunShareOneMoreRun) {
    Controller controller;
    SharedFuture<void> first;
    SharedFuture<void> second;
    controller.service->gates = {first, second};
    controller.service->outcome = [] { return failing(1); };

    bool firstDone = false;
    bool waitersDone[3] = {false, false, false};
    auto running = track(controller.sync().syncAll(), firstDone);
    std::optional<CalendarSyncResult> manual;
    auto manualSync = [&]() -> QCoro::Task<void> { manual = co_await controller.sync().syncAllWithResult(); };
    auto a = track(controller.sync().syncAll(), waitersDone[0]);
    auto b = track(manualSync(), waitersDone[1]);
    auto c = track(controller.sync().syncAll(), waitersDone[2]);
    EXPECT_EQ(controller.service->runs, 1);

    first.resolve();
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(controller.service->runs, 2);
    for (bool done : waitersDone)
        EXPECT_FALSE(done) << "a caller finished before the run that follows its call";
    EXPECT_EQ(controller.state().activity, CalendarSyncActivity::syncing);

    second.resolve();
    for (bool done : waitersDone)
        EXPECT_TRUE(done);
    EXPECT_EQ(controller.service->runs, 2);
    EXPECT_EQ(controller.router->calls, 2);
    ASSERT_TRUE(manual);
    EXPECT_EQ(manual->failures.size(), 1u);
    // The shared run had a manual caller, so its failures show.
    EXPECT_EQ(controller.state().message, QStringLiteral("Couldn't sync 1 calendar."));

    // Idle again: the next call starts a run of its own at once.
    bool later = false;
    auto again = track(controller.sync().syncAll(), later);
    EXPECT_TRUE(later);
    EXPECT_EQ(controller.service->runs, 3);
}

template <typename T> std::shared_ptr<T> unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

class ControllerOverDatabase : public CalendarDaoTest {};

TEST_F(ControllerOverDatabase, AWriteSyncedDuringAFullRunIsThereOnceBothAreDone) {
    const auto work = calendar("work", "Work");
    auto api = std::make_shared<FakeCalendarApi>();
    int listings = 0;
    // The scheduled full listing was read before the user set a working location; later ones have it.
    api->listings[work.externalId] = [&](const std::optional<QString>&) {
        std::vector<GoogleCalendarEvent> events{
            timedEvent("standup", "Standup", local(2025, 1, 16, 9), local(2025, 1, 16, 9, 15))};
        if (listings++ > 0)
            events.push_back(timedEvent("office", "Office", local(2025, 1, 16), local(2025, 1, 17)));
        return listingOf(events, QStringLiteral("token-%1").arg(listings));
    };
    SharedFuture<void> gate;
    api->gate = gate;
    auto service = std::make_shared<CalendarSyncService>(
        unowned(accounts()), unowned(subscriptions()), unowned(meetings()),
        std::make_shared<FakeCalendarAuth>(), api, CalendarSyncService::DeleteAudio{});
    ProviderContainer container{
        {calendarSyncServiceProvider.overrideWithValue(service),
         mirroredMeetingRouterProvider.overrideWithValue(
             std::shared_ptr<MirroredMeetingRouter>(std::make_shared<CountingRouter>()))}};
    auto& controller = container.notifier(calendarSyncControllerProvider);

    bool scheduledDone = false;
    bool afterWriteDone = false;
    auto scheduled = track(controller.syncAll(), scheduledDone);
    ASSERT_TRUE(waitUntil([&] { return api->calls.size() == 1; }));
    auto afterWrite = track(controller.syncAll(), afterWriteDone);
    gate.resolve();
    ASSERT_TRUE(waitUntil([&] { return scheduledDone && afterWriteDone; }));

    EXPECT_TRUE(await(meetings().findGoogleMirrorId(work.id, "office")));
    ASSERT_EQ(api->calls.size(), 2u);
    EXPECT_EQ(api->calls[1].syncToken, "token-1") << "the second run starts from the first one's token";
}

} // namespace
