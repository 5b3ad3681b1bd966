// "/week" in the running shell over a database that holds a week of work: meetings (one recurring, one on
// two calendars), scheduled tasks and finished tracked time all reach the week calendar.
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/router/shown_sidebar.h"
#include "app/core/theme/theme.h"
#include "app/shell/adaptive_shell.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

std::vector<Override> appOverrides(const QTemporaryDir& dir) {
    std::vector<Override> overrides;
    overrides.push_back(appDataDirectoryProvider.overrideWithValue(dir.path()));
    for (auto& o : shellOverrides())
        overrides.push_back(std::move(o));
    return overrides;
}

TEST(WeekInApp, ShowsTheWeeksMeetingsTasksAndTrackedTime) {
    const test::ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2025, 3, 4, 10, 0));
    ScopedClock useClock(clock);
    test::QmlWarnings warnings;
    QTemporaryDir dir{test::scratchTemplate()};
    ProviderContainer container(appOverrides(dir));
    AppDatabase& db = *container.read(appDatabaseProvider);

    const auto write = [&](auto change) { test::await(db.run(std::move(change))); };
    const auto addMeeting = [&](const QString& title, const QDateTime& start, const QDateTime& end,
                                const std::function<void(MeetingsCompanion&)>& adjust) {
        auto m = MeetingsCompanion::insert(title, start.toUTC(), end.toUTC());
        const QString id = genId();
        m.id = id;
        if (adjust) adjust(m);
        write([&db, m](SqlConnection& c) { c.insert(db.meetings(), m); });
        return id;
    };
    const auto account =
        test::await(db.calendarAccountsDao().upsertAccount("me@example.com", "Me", "token-key"));
    QStringList calendars;
    for (const QString& name : {QStringLiteral("work"), QStringLiteral("team")})
        calendars << test::await(db.calendarSubscriptionsDao().upsertSubscription(account.id, name, name,
                                                                                  std::nullopt))
                         .id;
    const QString standup =
        addMeeting("Standup", local(2025, 3, 3, 9), local(2025, 3, 3, 9, 30), [](auto& m) {
            m.recurrence = QStringLiteral("RRULE:FREQ=DAILY;COUNT=5");
            m.iCalUid = QStringLiteral("standup@example.com");
        });
    QStringList reviews;
    for (int i = 0; i < 2; ++i) {
        const QString id =
            addMeeting("Design review", local(2025, 3, 5, 14), local(2025, 3, 5, 15), [&](auto& m) {
                m.calendarSubscriptionId = calendars[i];
                m.externalId = QStringLiteral("review-%1").arg(i);
                m.origin = MeetingOrigin::google;
                m.iCalUid = QStringLiteral("review@google.com");
            });
        reviews << id;
    }
    auto task = TasksCompanion::insert(QStringLiteral("Write the quarterly report"));
    const QString taskId = genId();
    task.id = taskId;
    task.scheduledDate = local(2025, 3, 5);
    task.estimatedDuration = 90;
    write([&db, task](SqlConnection& c) { c.insert(db.tasks(), task); });
    auto entry = TimeEntriesCompanion::insert(local(2025, 3, 3, 13));
    const QString entryId = genId();
    entry.id = entryId;
    entry.taskId = taskId;
    entry.endedAt = local(2025, 3, 3, 14, 30);
    entry.durationSeconds = 90 * 60;
    write([&db, entry](SqlConnection& c) { c.insert(db.timeEntries(), entry); });

    QQmlEngine engine;
    setProviderContainer(engine, &container);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(test::appWindowQml,
                      QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("WeekAppHost.qml"))));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    window->resize(1440, 900);
    auto* theme = engine.singletonInstance<Theme*>(qmlTypeId("Orvel.Theme", 1, 0, "Theme"));
    if (theme) theme->setAnimated(false);
    auto* shell = window->property("root").value<QObject*>()->property("shell").value<QQuickItem*>();
    ASSERT_TRUE(shell);
    shell->property("model").value<AdaptiveShellModel*>()->go(QStringLiteral("/week"));

    const auto find = [&](const QString& name) { return test::findVisibleItem(window.get(), name); };
    const QStringList keys{QStringLiteral("week-meeting-") + standup, QStringLiteral("week-task-") + taskId,
                           QStringLiteral("week-tracked-") + entryId,
                           QStringLiteral("week-capacity-week-day-2025-03-05T00:00:00")};
    for (const QString& key : keys)
        EXPECT_TRUE(test::waitUntil([&] { return find(key) != nullptr; })) << key.toStdString();
    // The two copies of the review are one block, named after either.
    EXPECT_TRUE(find(QStringLiteral("week-copies-") + reviews[0]) ||
                find(QStringLiteral("week-copies-") + reviews[1]));
    EXPECT_TRUE(test::saveScreenshot(window.get(), QStringLiteral("week-in-app")));

    test::closeAppWindow(window);
    test::drainEvents();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

} // namespace
