// The morning briefing in the running app, on the test clock in New York on Tuesday 10 March 2026: Today
// opens with the card over a meeting, a task left open since Saturday, a follow-up with Dana due
// yesterday and an agent's work. "Accept plan" carries the task into today and "Undo" takes it back with
// the card; accepted again, the card stays away when the app starts again on the same file, and the next
// morning brings it back. With ORVEL_SCREENSHOT_DIR set it saves what it drew there, and a database for
// the real today under briefing-data/ (the README shows how to open the app on it).
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/time/local_day.h"
#include "app/shell/app_main.h"
#include "tests/app/features/morning_briefing/briefing_day_fixture.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/in_app_host.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

// One run of the app on the folder, from start-up to its window taken down.
class MorningBriefingAppRun {
public:
    MorningBriefingAppRun(const QString& directory, const QString& cache)
        : host(directory, QSize(1280, 800)) {
        container = await(
            appMain(host, {appCacheDirectoryProvider.overrideWithValue(cache),
                           tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>())}));
    }
    ~MorningBriefingAppRun() {
        closeAppWindow(host.window);
        drainEvents();
        container.reset();
        drainEvents();
    }

    bool started() const { return container && host.window && host.error.isEmpty(); }
    QQuickItem* find(const QString& name) const { return findVisibleItem(host.window.get(), name); }
    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && showingPopups(host.window.get()).isEmpty(); }))
            << name.toStdString();
        clickCentre(host.window.get(), find(name));
        drainEvents();
    }
    void screenshot(const QString& name) {
        host.window->grabWindow();
        EXPECT_TRUE(saveScreenshot(host.window.get(), name));
    }
    // The task's row in the Today list, scrolled to: the list builds only the rows near what it shows, and
    // the briefing above it leaves the list little room.
    QQuickItem* revealRow(const QString& taskId) const {
        QQuickItem* scroller = find("today-side-panel-scroll");
        if (!scroller) return nullptr;
        for (qreal y = 0;; y += std::max<qreal>(40, scroller->height() / 2)) {
            const qreal end =
                std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
            scroller->setProperty("contentY", std::min(y, end));
            drainEvents();
            if (QQuickItem* row = find("task-row-" + taskId)) return row;
            if (y >= end) return nullptr;
        }
    }
    // The Today list's section the task's row stands in ("today", "overdue", ...), if it shows.
    QString sectionOf(const QString& taskId) const {
        for (QQuickItem* item = revealRow(taskId); item; item = item->parentItem())
            if (item->objectName().startsWith(QStringLiteral("task-slot-")))
                return item->objectName().mid(QStringLiteral("task-slot-").size());
        return {};
    }
    QStringList sections() const {
        QStringList keys;
        for (const char* key : {"meetings", "carriedOver", "planned", "deadlines", "followUps", "agentWork"})
            if (find(QStringLiteral("briefing-section-") + QLatin1String(key))) keys << QLatin1String(key);
        return keys;
    }
    Task task(const QString& id) {
        return *await(container->read(appDatabaseProvider)->tasksDao().getTaskById(id));
    }

    InAppHost host;
    std::unique_ptr<ProviderContainer> container;
};

class MorningBriefingInApp : public ::testing::Test {
protected:
    ScopedTimeZone zone{"America/New_York"};
    TestClock clock{local(2026, 3, 10, 8, 0)};
    ScopedClock installed{clock};
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};

    void TearDown() override {
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    // The same morning for the real today, in the folder the app reads under XDG_DATA_HOME.
    static void keepDatabaseForToday() {
        const QString shots = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR");
        if (shots.isEmpty()) return;
        const QString folder = QDir(shots).filePath(QStringLiteral("briefing-data/Halvenor/Orvel"));
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        AppDatabase kept([folder] { return folder; });
        writeBriefingDay(kept, localMidnight(QDate::currentDate()));
    }
};

} // namespace

TEST_F(MorningBriefingInApp, AcceptUndoAndTheNextMorning) {
    keepDatabaseForToday();
    BriefingDayIds ids;
    {
        AppDatabase db([this] { return dir.path(); });
        ids = writeBriefingDay(db, local(2026, 3, 10));
    }
    const QStringList storySections = {"meetings", "carriedOver", "followUps", "agentWork"};
    {
        MorningBriefingAppRun app(dir.path(), cache.path());
        ASSERT_TRUE(app.started()) << app.host.error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return app.find("morning-briefing-panel"); }));
        EXPECT_EQ(app.find("morning-briefing-day")->property("text"), "Tuesday, March 10");
        EXPECT_EQ(app.sections(), storySections);
        // At the top: above the day's timeline and list.
        EXPECT_LT(app.find("morning-briefing-card")->mapToScene({0, 0}).y(),
                  app.find("today-side-panel")->mapToScene({0, 0}).y());
        // Left over from Saturday, the task is only counted in the list's carry-over banner so far.
        ASSERT_TRUE(waitUntil([&] { return app.sectionOf(ids.waiting) == "waiting"; }));
        EXPECT_EQ(app.sectionOf(ids.carried), "");
        app.screenshot(QStringLiteral("morning_briefing_in_app_card"));

        app.click(QStringLiteral("morning-briefing-accept"));
        ASSERT_TRUE(waitUntil([&] { return !app.find("morning-briefing-card"); }));
        EXPECT_TRUE(waitUntil(
            [&] { return showsText(app.find("snack-bar"), "Plan accepted · carried forward 1 task"); }));
        ASSERT_TRUE(waitUntil([&] { return app.sectionOf(ids.carried) == "today"; }))
            << app.sectionOf(ids.carried).toStdString();
        app.screenshot(QStringLiteral("morning_briefing_in_app_accepted"));

        app.click(QStringLiteral("snack-bar-action"));
        ASSERT_TRUE(waitUntil([&] { return app.find("morning-briefing-panel"); }));
        EXPECT_EQ(app.task(ids.carried).scheduledDate, local(2026, 3, 7));
        EXPECT_TRUE(waitUntil([&] { return app.sectionOf(ids.carried) != "today"; }));
        EXPECT_EQ(app.sections(), storySections);

        app.click(QStringLiteral("morning-briefing-accept"));
        ASSERT_TRUE(waitUntil([&] { return !app.find("morning-briefing-card"); }));
        ASSERT_TRUE(waitUntil([&] { return app.task(ids.carried).scheduledDate == local(2026, 3, 10); }));
    }

    // Later that day the app starts again on the same file: the day's briefing stays put away.
    clock.set(local(2026, 3, 10, 14, 0));
    {
        MorningBriefingAppRun app(dir.path(), cache.path());
        ASSERT_TRUE(app.started()) << app.host.error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return app.sectionOf(ids.carried) == "today"; }));
        drainEvents();
        EXPECT_FALSE(app.find("morning-briefing-card"));
        app.screenshot(QStringLiteral("morning_briefing_in_app_restarted"));

        // Past midnight the day rolls over and the new briefing shows: yesterday's task is carried
        // again, the follow-up is two days late.
        clock.set(local(2026, 3, 11, 0, 1));
        ASSERT_TRUE(waitUntil([&] { return app.find("morning-briefing-panel"); }));
        EXPECT_EQ(app.find("morning-briefing-day")->property("text"), "Wednesday, March 11");
        EXPECT_EQ(app.sections(), (QStringList{"carriedOver", "followUps", "agentWork"}));
        EXPECT_EQ(findVisibleItem(app.find("briefing-row-" + ids.waiting), "briefing-row-subtitle")
                      ->property("text"),
                  "Waiting on Dana · follow-up 2 days late");
        clock.set(local(2026, 3, 11, 8, 0));
        drainEvents();
        app.screenshot(QStringLiteral("morning_briefing_in_app_next_morning"));
    }
}
