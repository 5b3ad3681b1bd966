// The day replay as the running app shows it: the sidebar's "Replay" opens today, the previous day shows
// yesterday's meeting, projects, tasks, agent work and note, a reflection left with Tab is stored, and
// "Draft standup" opens the draft to copy. With ORVEL_SCREENSHOT_DIR set it saves what it drew there, and
// a database for the real yesterday under replay-data/ (the README shows how to open the app on it).
#include "app/core/database/daos/day_reflections_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/time/local_day.h"
#include "app/shell/app_provider_container.h"
#include "tests/app/features/day_replay/replay_day_fixture.h"
#include "tests/support/app_story.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

using namespace orvel;
using namespace orvel::test;

namespace {

class DayReplayInApp : public AppStory {
protected:
    // Tuesday
    DayReplayInApp() : AppStory({"America/New_York", 2026, 3, 10, 10, 0}) {}

    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && !showingPopups(window.get()).size(); }))
            << name.toStdString();
        clickCentre(window.get(), find(name));
        drainEvents();
    }

    // The same day for the real yesterday, in the folder the app reads under XDG_DATA_HOME.
    static void keepDatabaseForYesterday() {
        const QString shots = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR");
        if (shots.isEmpty()) return;
        const QString folder = QDir(shots).filePath(QStringLiteral("replay-data/Halvenor/Orvel"));
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        AppDatabase kept([folder] { return folder; });
        writeReplayDay(kept, localMidnight(QDate::currentDate().addDays(-1)));
    }
};

} // namespace

TEST_F(DayReplayInApp, YesterdayReplaysWithAReflectionAndAStandupToCopy) {
    keepDatabaseForYesterday();
    writeReplayDay(db(), local(2026, 3, 9));
    openApp(QSize(1280, 860), "sidebar-item-Replay");

    click(QStringLiteral("sidebar-item-Replay"));
    ASSERT_TRUE(waitUntil([&] { return textOf("calendar-title") == QStringLiteral("Today"); }));
    EXPECT_EQ(textOf("calendar-subtitle"), QStringLiteral("Tuesday, March 10, 2026"));
    // Nothing happened today yet but the agent still at work.
    ASSERT_TRUE(waitUntil([&] { return find("replay-agent-subtitle"); }));
    EXPECT_EQ(textOf("replay-headline"), QStringLiteral("A quiet day."));
    EXPECT_FALSE(find("replay-meetings"));
    screenshot(QStringLiteral("day_replay_in_app_today"));

    click(QStringLiteral("calendar-previous"));
    ASSERT_TRUE(waitUntil([&] { return textOf("calendar-title") == QStringLiteral("Yesterday"); }));
    // The day's sections come from reads of their own and may arrive a turn apart.
    ASSERT_TRUE(waitUntil([&] {
        return find("replay-meeting-subtitle") && find("replay-note-badge") &&
               textOf("replay-carried-header") == QStringLiteral("1 CARRYING OVER") &&
               textOf("replay-agent-subtitle") == QStringLiteral("Build bot · working · Running tests");
    }));
    EXPECT_EQ(textOf("replay-meeting-subtitle"), QStringLiteral("10:00 AM – 11:00 AM · Website"));
    EXPECT_EQ(textOf("replay-completed-header"), QStringLiteral("1 COMPLETED"));
    EXPECT_EQ(textOf("replay-carried-header"), QStringLiteral("1 CARRYING OVER"));
    EXPECT_EQ(textOf("replay-agent-subtitle"), QStringLiteral("Build bot · working · Running tests"));
    EXPECT_EQ(textOf("replay-note-badge"), QStringLiteral("Created"));
    EXPECT_TRUE(find("replay-project-bar"));
    screenshot(QStringLiteral("day_replay_in_app_yesterday"));

    // A reflection typed and left with Tab is stored.
    click(QStringLiteral("replay-reflection-field"));
    for (const char ch : std::string("Shipped the login fix"))
        QTest::keyClick(window.get(), ch);
    QTest::keyClick(window.get(), Qt::Key_Tab);
    drainEvents();
    const auto reflections = container.read(dayReflectionsDaoProvider);
    ASSERT_TRUE(waitUntil([&] {
        const auto row = await(reflections->watchForDate(local(2026, 3, 9)).first());
        return row && row->whatMattered == QStringLiteral("Shipped the login fix");
    }));

    // "Draft standup" opens the day's draft; "Copy" puts it on the clipboard.
    ASSERT_TRUE(waitUntil([&] { return find("calendar-extra") && find("calendar-extra")->isEnabled(); }));
    click(QStringLiteral("calendar-extra"));
    ASSERT_TRUE(waitUntil([&] { return find("status-update-text"); }));
    QTest::qWait(400); // let the dialog finish fading in before it is drawn
    drainEvents();
    const QString draft = textOf("status-update-text");
    EXPECT_TRUE(draft.startsWith(QStringLiteral("Standup — Mon, Mar 9\n\nHighlight: Shipped the login fix")))
        << draft.toStdString();
    screenshot(QStringLiteral("day_replay_in_app_standup"));
    clickCentre(window.get(), find("status-update-copy"));
    drainEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), draft);
    EXPECT_EQ(textOf("status-update-copy"), QStringLiteral("Copied"));
}
