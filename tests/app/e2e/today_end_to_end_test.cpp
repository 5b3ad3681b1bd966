// "/today" in the running shell, over a fresh database: a task added from the screen shows in the
// backlog, its play button times it while the row counts up, and stop ends the entry. Wide, through the
// toolbar's "New"; in a phone-sized window, through the floating button, where the running task's card
// shows in the schedule card.
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/core/timer/timer_controller.h"
#include "app/shell/adaptive_shell.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_story.h"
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
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

class TodayEndToEnd : public AppStory {
protected:
    TodayEndToEnd() : AppStory({"Europe/Berlin", 2026, 3, 10, 10, 0}) {}

    void open(int width, int height) { openApp(QSize(width, height)); }

    void click(QQuickItem* item) {
        ASSERT_TRUE(item);
        clickCentre(window.get(), item);
    }
    void click(const QString& name) {
        ASSERT_TRUE(find(name)) << name.toStdString();
        click(find(name));
    }

    // Fills in the task dialog's title and adds the task.
    void addTask(const QString& title) {
        ASSERT_TRUE(waitUntil([&] { return find("task-title-field"); }));
        QQuickItem* field = find("task-title-field");
        field->setProperty("text", title);
        QMetaObject::invokeMethod(field, "textEdited");
        drainEvents();
        click("task-dialog-submit");
        ASSERT_TRUE(waitUntil([&] { return !find("task-title-field"); }));
    }

    QString backlogHeading() {
        QQuickItem* backlog = find("task-section-backlog");
        QQuickItem* heading = backlog ? findVisibleItem(backlog, "task-section-heading") : nullptr;
        return heading ? heading->property("text").toString() : QString();
    }

    TimerController& timer() { return container.notifier(timerControllerProvider); }

    // The backlog row's play button starts the timer; the row shows its running time as it goes.
    void timeTheOnlyBacklogTask() {
        QQuickItem* backlog = find("task-slot-backlog");
        ASSERT_TRUE(backlog);
        click(findVisibleItem(backlog, "task-row-play"));
        ASSERT_TRUE(waitUntil([&] { return timer().current() && timer().current()->entryId; }));
        clock.advance(2s);
        drainEvents();
        EXPECT_EQ(timer().current()->formatted(), "00:02");
        ASSERT_TRUE(waitUntil([&] { return findVisibleItem(find("task-slot-backlog"), "task-row-stop"); }));
    }
};

} // namespace

TEST_F(TodayEndToEnd, AddTimeAndStopATaskInTheWideLayout) {
    open(1280, 800);
    ASSERT_TRUE(find("today-wide"));
    click("today-new-task");
    addTask("Write report");
    ASSERT_TRUE(waitUntil([&] { return backlogHeading() == "BACKLOG  ·  1"; }))
        << backlogHeading().toStdString();
    EXPECT_TRUE(waitUntil([&] { return showsText(find("snack-bar"), "Task added"); }));

    timeTheOnlyBacklogTask();
    const QString entryId = *timer().current()->entryId;
    ASSERT_TRUE(waitUntil([&] { return find("timeline-time-entry-card-" + entryId); }));
    EXPECT_EQ(find("timeline-time-entry-title-" + entryId)->property("text").toString(), "Write report");
    EXPECT_TRUE(findVisibleItem(find("timeline-time-entry-card-" + entryId), "status-chip"))
        << "the running block is marked";
    saveScreenshot(window.get(), "today-e2e-wide-running");

    click(findVisibleItem(find("task-slot-backlog"), "task-row-stop"));
    ASSERT_TRUE(waitUntil([&] { return !timer().current(); }));
    EXPECT_FALSE(await(container.read(appDatabaseProvider)->timeEntriesDao().getRunningEntry()))
        << "the entry stays as finished work";
    EXPECT_TRUE(waitUntil([&] { return find("timeline-time-entry-card-" + entryId); }))
        << "the block stays on the timeline";
}

TEST_F(TodayEndToEnd, TheFloatingButtonAddsAndTheScheduleCardShowsTheRunningTask) {
    open(500, 900);
    ASSERT_TRUE(find("today-narrow"));
    click("today-fab-add");
    addTask("Write report");
    ASSERT_TRUE(waitUntil([&] { return backlogHeading() == "BACKLOG  ·  1"; }))
        << backlogHeading().toStdString();

    timeTheOnlyBacklogTask();
    const QString card = "schedule-time-entry-" + *timer().current()->entryId;
    ASSERT_TRUE(waitUntil([&] { return find(card); }));
    EXPECT_EQ(findVisibleItem(find(card), "schedule-event-title")->property("text").toString(),
              "Write report");
    EXPECT_TRUE(findVisibleItem(find(card), "status-chip")) << "the running task's card is marked";
    saveScreenshot(window.get(), "today-e2e-narrow-running");
}
