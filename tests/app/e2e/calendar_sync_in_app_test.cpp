// Calendar sync in the running app, with Google faked behind the app's own providers: the scheduler's
// first run puts each calendar's events on the week, and a manual sync with one calendar failing raises
// the shell's failure pill.
#include "app/core/ai_assist/mirrored_meeting_router.h"
#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/calendar/calendar_sync_service.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/features/calendar_sync/sync_scheduler.h"
#include "app/shell/adaptive_shell.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_window.h"
#include "tests/support/calendar_sync_fakes.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

// The window here has no native end, so the on-device router behind every sync files nothing.
class NoMeetingRouting final : public MirroredMeetingRouter {
public:
    NoMeetingRouting() = default;
    QCoro::Task<int> routeNewlyMirrored() override { co_return 0; }
};

TEST(CalendarSyncInApp, TheFirstSyncFillsTheWeekAndAFailingCalendarRaisesThePill) {
    const ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2025, 3, 4, 10, 0));
    ScopedClock useClock(clock);
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};

    auto auth = std::make_shared<FakeCalendarAuth>();
    auto api = std::make_shared<FakeCalendarApi>();
    api->listings["work"] = [](const std::optional<QString>&) {
        return listingOf(
            {timedEvent("review", "Design review", local(2025, 3, 5, 14), local(2025, 3, 5, 15))});
    };
    api->listings["team"] = [](const std::optional<QString>&) {
        return listingOf({timedEvent("retro", "Team retro", local(2025, 3, 6, 11), local(2025, 3, 6, 12))});
    };
    std::vector<Override> overrides{
        appDataDirectoryProvider.overrideWithValue(dir.path()),
        calendarAuthServiceProvider.overrideWithValue(std::shared_ptr<CalendarAuthService>(auth)),
        googleCalendarApiClientProvider.overrideWithValue(std::shared_ptr<GoogleCalendarApiClient>(api)),
        mirroredMeetingRouterProvider.overrideWithValue(
            std::shared_ptr<MirroredMeetingRouter>(std::make_shared<NoMeetingRouting>()))};
    for (auto& o : shellOverrides())
        overrides.push_back(std::move(o));
    ProviderContainer container(std::move(overrides));
    AppDatabase& db = *container.read(appDatabaseProvider);
    const auto account = await(db.calendarAccountsDao().upsertAccount("me@example.com", "Me", "token-key"));
    const auto work = await(db.calendarSubscriptionsDao().upsertSubscription(account.id, "work", "Work", {}));
    const auto team = await(db.calendarSubscriptionsDao().upsertSubscription(account.id, "team", "Team", {}));

    QQmlEngine engine;
    QString error;
    auto window = showAppWindow(engine, container, QSize(1440, 900), &error);
    ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
    auto* shell = window->property("root").value<QObject*>()->property("shell").value<QQuickItem*>();
    ASSERT_TRUE(shell);
    auto* model = shell->property("model").value<AdaptiveShellModel*>();
    model->go(QStringLiteral("/week"));
    // As the root app starts it, first of its services.
    container.read(syncSchedulerProvider)->start();

    std::optional<QString> review;
    std::optional<QString> retro;
    ASSERT_TRUE(waitUntil([&] {
        review = await(db.meetingsDao().findGoogleMirrorId(work.id, "review"));
        retro = await(db.meetingsDao().findGoogleMirrorId(team.id, "retro"));
        return review && retro;
    })) << "the scheduler's first run mirrored both calendars";
    for (const QString& id : {*review, *retro})
        EXPECT_TRUE(waitUntil([&] { return findVisibleItem(window.get(), "week-meeting-" + id) != nullptr; }))
            << id.toStdString();
    EXPECT_FALSE(findVisibleItem(window.get(), "sync-failure-pill"));

    api->listings["team"] = [](const std::optional<QString>&) -> GoogleCalendarEventsPage {
        throw GoogleCalendarApiError(500, "Backend Error");
    };
    const CalendarSyncResult result =
        await(container.notifier(calendarSyncControllerProvider).syncAllWithResult());
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].subscription.id, team.id);
    EXPECT_TRUE(waitUntil([&] { return findVisibleItem(window.get(), "sync-failure-pill") != nullptr; }));
    EXPECT_EQ(model->syncFailureMessage(), QStringLiteral("Couldn't sync 1 calendar."));
    EXPECT_TRUE(findVisibleItem(window.get(), "week-meeting-" + *retro))
        << "a failed calendar keeps its rows";
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("calendar-sync-in-app")));

    closeAppWindow(window);
    drainEvents();
    QStringList unexpected = warnings.messages();
    unexpected.removeIf(
        [](const QString& m) { return m.startsWith(QLatin1String("Calendar sync failed for Team: ")); });
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('\n').toStdString();
}

} // namespace
