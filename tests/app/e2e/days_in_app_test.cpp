// Days and clock times in the running app, where the stored value is UTC and the user is not: east of
// UTC a task keeps its due day in the backlog, and a weekly meeting keeps its hour on Today after the
// clocks change.
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/tasks.h"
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

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

class DaysInApp : public ::testing::Test {
protected:
    // Set by start(), and gone only after the window is.
    std::optional<ScopedTimeZone> zone;
    std::optional<TestClock> clock;
    std::optional<ScopedClock> installed;
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    std::optional<ProviderContainer> container;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    void start(const char* zoneId, QDate day, QTime time) {
        zone.emplace(zoneId);
        clock.emplace(QDateTime(day, time, Qt::LocalTime));
        installed.emplace(*clock);
        std::vector<Override> overrides{appDataDirectoryProvider.overrideWithValue(dir.path())};
        for (auto& o : shellOverrides())
            overrides.push_back(std::move(o));
        container.emplace(std::move(overrides));
    }
    AppDatabase& db() { return *container->read(appDatabaseProvider); }
    template <typename Change> void write(Change change) { await(db().run(std::move(change))); }

    void open(QSize size, const QString& route) {
        QString error;
        window = showAppWindow(engine, *container, size, &error);
        ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
        auto* shell = window->property("root").value<QObject*>()->property("shell").value<QQuickItem*>();
        ASSERT_TRUE(shell);
        shell->property("model").value<AdaptiveShellModel*>()->go(route);
        drainEvents();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }

    void TearDown() override {
        closeAppWindow(window);
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }
};

// Beirut is two hours ahead of UTC in March: local midnight of 4 March is stored as 3 March, 22:00 UTC.
TEST_F(DaysInApp, EastOfUtcTheBacklogShowsTheDueDayTheTaskWasGiven) {
    start("Asia/Beirut", QDate(2026, 3, 2), QTime(10, 0));
    auto task = TasksCompanion::insert(QStringLiteral("File the quarterly taxes"));
    const QString id = genId();
    task.id = id;
    task.dueDate = local(2026, 3, 4).toUTC();
    write([this, task](SqlConnection& c) { c.insert(db().tasks(), task); });

    open(QSize(1440, 900), QStringLiteral("/week"));
    ASSERT_TRUE(waitUntil([&] { return find("backlog-row-" + id); }));
    EXPECT_EQ(find("backlog-row-" + id)->property("secondMeta").toString(), "Due Mar 4");
    saveScreenshot(window.get(), "days-in-app-beirut-backlog");
}

// A weekly Monday meeting at 9:00 set up in February, before New York's clocks go forward on 8 March: on
// the first Monday of April, Today shows it at 9:00.
TEST_F(DaysInApp, AWeeklyMeetingFromBeforeTheClockChangeShowsAtItsHourOnToday) {
    start("America/New_York", QDate(2026, 4, 6), QTime(8, 0));
    auto meeting = MeetingsCompanion::insert(QStringLiteral("Weekly sync"), local(2026, 2, 2, 9).toUTC(),
                                             local(2026, 2, 2, 10).toUTC());
    const QString id = genId();
    meeting.id = id;
    meeting.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO");
    write([this, meeting](SqlConnection& c) { c.insert(db().meetings(), meeting); });

    // Narrow, so Today's schedule card lists the day with each row's time.
    open(QSize(500, 900), QStringLiteral("/"));
    ASSERT_TRUE(waitUntil([&] { return find("schedule-meeting-" + id); }));
    QQuickItem* row = nullptr;
    for (int i = 0; !row && find(QStringLiteral("schedule-row-%1").arg(i)); ++i)
        if (findVisibleItem(find(QStringLiteral("schedule-row-%1").arg(i)), "schedule-meeting-" + id))
            row = find(QStringLiteral("schedule-row-%1").arg(i));
    ASSERT_TRUE(row);
    EXPECT_TRUE(showsText(row, "9:00")) << "the row of the meeting reads 9:00";
    EXPECT_TRUE(showsText(row, "Weekly sync"));
    saveScreenshot(window.get(), "days-in-app-new-york-today");
}

} // namespace
