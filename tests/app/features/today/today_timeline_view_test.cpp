// The timeline, the schedule card and the side panel on screen, in both themes and without a QML
// warning: overlapping meetings, a running entry, a done task, a note-titled entry, the all-day strip
// and the now line; a tick that leaves the other blocks in place; the side panel at both its widths.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/features/today/today_timeline.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Today

ApplicationWindow {
    id: root
    width: 1480
    height: 1000
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    property var timedItems
    property var allDayItems
    property var scheduleItems
    property var timerState
    property var groups
    property date today
    property int carryOver: 0
    property string toggled
    property string opened

    Row {
        spacing: 16

        TodayTimeline {
            width: 560
            height: root.height
            items: root.timedItems
            allDayItems: root.allDayItems
            timerState: root.timerState
            businessHours: ({ start: 8, end: 17 })
            today: root.today
            onToggle: taskId => root.toggled = taskId
        }
        ScheduleCard {
            y: 20
            width: 360
            items: root.scheduleItems
            timerState: root.timerState
            onOpenMeeting: (meetingId, occurrenceStart) => root.opened = meetingId
        }
        TodaySidePanel {
            objectName: "side-panel-narrow"
            width: 232
            height: root.height
            avatar: ""
            groups: root.groups
            timerState: root.timerState
            carryOverCount: root.carryOver
        }
        TodaySidePanel {
            objectName: "side-panel-wide"
            width: 280
            height: root.height
            avatar: ""
            groups: root.groups
            timerState: root.timerState
            carryOverCount: root.carryOver
        }
    }
}
)";

ScheduleItem item(int h1, int m1, int h2, int m2, const QString& title, QColor color) {
    ScheduleItem item;
    item.start = local(2025, 6, 10, h1, m1);
    item.end = local(2025, 6, 10, h2, m2);
    item.startLabel = formatTwelveHourClock(item.start);
    item.endLabel = formatTwelveHourClock(item.end);
    item.title = title;
    item.color = color;
    return item;
}

class TodayTimelineView : public ::testing::Test {
protected:
    ScopedTimeZone zone{"Europe/Berlin"};
    TestClock clock{local(2025, 6, 10, 11, 20)};
    ScopedClock installed{clock};
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    QmlWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    std::vector<ScheduleItem> timed;

    void SetUp() override {
        ScheduleItem standup = item(9, 0, 10, 0, "Design review", QColor("#7A5BC7"));
        standup.isMeeting = true;
        standup.meetingId = "m1";
        standup.calendarCount = 2;
        standup.meetingLink = "https://meet.google.com/abc-defg-hij";
        standup.subtitle = "Orvel";
        standup.location = "Room 4";
        standup.attendance = AttendanceTarget{"m1", standup.start, false, AttendanceIntent::attended};
        standup.responseStatus = CalendarResponseStatus::accepted;
        ScheduleItem sync = item(9, 30, 10, 30, "Planning sync with a rather long title", QColor("#2D7DA0"));
        sync.isMeeting = true;
        sync.meetingId = "m2";
        sync.responseStatus = CalendarResponseStatus::tentative;
        ScheduleItem done = item(8, 0, 8, 45, "Answer the support queue", QColor("#C77A2D"));
        done.taskId = "t1";
        done.timeEntryId = "e1";
        done.taskDone = true;
        done.subtitle = "Support";
        ScheduleItem noted = item(10, 30, 10, 50, "", QColor("#6D9755"));
        noted.timeEntryId = "e2";
        noted.notes = "Reviewed the budget draft";
        noted.subtitle = "Finance";
        ScheduleItem running = item(11, 0, 11, 20, "Write the quarterly report", QColor("#C8503C"));
        running.taskId = "t2";
        running.timeEntryId = "e3";
        running.isRunning = true;
        running.subtitle = "Orvel";
        running.notes = "Draft the intro";
        timed = {standup, sync, done, noted, running};
        ScheduleItem offsite = item(0, 0, 0, 0, "Company offsite", QColor("#7A5BC7"));
        offsite.end = offsite.start.addDays(1);
        offsite.isAllDay = true;
        offsite.isMeeting = true;
        offsite.meetingId = "m3";

        std::vector<ScheduleItem> all{offsite};
        all.insert(all.end(), timed.begin(), timed.end());
        QString error;
        window = showQmlWindow(
            engine, container, host, &error, {},
            {
                {"timedItems", QVariant::fromValue(timed)},
                {"allDayItems", QVariant::fromValue(std::vector<ScheduleItem>{offsite})},
                {"scheduleItems", QVariant::fromValue(all)},
                {"timerState", QVariant::fromValue(TimerSession{"t2", 20 * 60, running.start, "e3"})},
                {"groups", QVariant::fromValue(TaskGroups{})},
                {"today", local(2025, 6, 10)},
            });
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
        drainEvents();
    }

    void TearDown() override {
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    QQuickItem* find(const QString& name) { return findVisibleItem(window.get(), name); }
    QQuickItem* in(QQuickItem* parent, const QString& name) {
        return parent ? findVisibleItem(parent, name) : nullptr;
    }
    static QRectF sceneRect(QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
};

} // namespace

TEST_F(TodayTimelineView, DrawsTheDayInBothThemes) {
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(saveScreenshot(window.get(),
                                   mode == ThemeMode::dark ? "today-timeline-dark" : "today-timeline-light"));
    }

    for (const char* key :
         {"timeline-time-entry-card-e1", "timeline-time-entry-title-e1", "timeline-time-entry-card-e2",
          "timeline-time-entry-title-e2", "timeline-time-entry-note-e3", "timeline-now-line",
          "timeline-all-day-strip", "timeline-all-day-chip-0"})
        EXPECT_TRUE(find(key)) << key;
    EXPECT_FALSE(find("timeline-time-entry-note-e2")) << "the note is the title";

    // The meeting with a link keeps the join button's corner clear of its title.
    QQuickItem* meeting = find("timeline-meeting-card-m1");
    ASSERT_TRUE(meeting);
    QQuickItem* title = in(meeting, "timeline-meeting-title");
    QQuickItem* join = in(meeting, "join-meeting-button");
    ASSERT_TRUE(title && join);
    EXPECT_LE(sceneRect(title).right(), sceneRect(meeting).right() - 12 - 28 + 0.5);
    EXPECT_FALSE(sceneRect(title).intersects(sceneRect(join)));
    EXPECT_TRUE(in(meeting, "calendar-count-badge"));
    EXPECT_FALSE(in(find("timeline-meeting-card-m2"), "calendar-count-badge"));

    // The timed task's card alone carries the status chip.
    EXPECT_TRUE(in(find("timeline-time-entry-card-e3"), "status-chip"));
    EXPECT_FALSE(in(find("timeline-time-entry-card-e1"), "status-chip"));
    EXPECT_TRUE(in(find("schedule-time-entry-e3"), "status-chip"));
    EXPECT_FALSE(in(find("schedule-time-entry-e1"), "status-chip"));

    // Schedule: the all-day row, the two overlapping meetings in one row, and no border under the last.
    EXPECT_TRUE(find("schedule-row-0") && find("schedule-row-4"));
    EXPECT_FALSE(find("schedule-row-5"));
    EXPECT_TRUE(in(find("schedule-row-3"), "schedule-row-border"));
    EXPECT_FALSE(in(find("schedule-row-4"), "schedule-row-border"));
    EXPECT_TRUE(in(find("schedule-row-2"), "schedule-meeting-m1") &&
                in(find("schedule-row-2"), "schedule-meeting-m2"));
}

TEST_F(TodayTimelineView, ATickMovesTheRunningBlockAndLeavesTheOthers) {
    QQuickItem* meeting = find("timeline-meeting-card-m1");
    QQuickItem* running = find("timeline-time-entry-card-e3");
    ASSERT_TRUE(meeting && running);
    const double height = running->height();

    window->setProperty("timerState",
                        QVariant::fromValue(TimerSession{"t2", 50 * 60, local(2025, 6, 10, 11, 0), "e3"}));
    drainEvents();
    EXPECT_EQ(find("timeline-meeting-card-m1"), meeting);
    EXPECT_EQ(find("timeline-time-entry-card-e3"), running);
    EXPECT_NEAR(running->height(), 50.0 / 60 * 120 - 4, 1e-9);
    EXPECT_GT(running->height(), height);
}

TEST_F(TodayTimelineView, TheSidePanelCountsAndCheersOnceATaskIsDone) {
    for (const char* name : {"side-panel-narrow", "side-panel-wide"}) {
        QQuickItem* sidePanel = find(name);
        ASSERT_TRUE(sidePanel) << name;
        EXPECT_EQ(in(sidePanel, "side-panel-count")->property("text").toString(), "0 / 0");
        EXPECT_EQ(in(sidePanel, "side-panel-progress-bar")->width(), 0) << "an empty bar";
        EXPECT_FALSE(in(sidePanel, "encouragement-card"));
        EXPECT_FALSE(in(sidePanel, "carry-over-banner"));
        QQuickItem* list = in(sidePanel, "task-list-card");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->property("color").value<QColor>().alpha(), 0) << "no card of its own";
    }

    TodayTask done;
    done.id = "a";
    done.title = "Ship the release notes";
    done.done = true;
    TodayTask open = done;
    open.id = "b";
    open.title = "Review the budget";
    open.done = false;
    window->setProperty("groups", QVariant::fromValue(TaskGroups{.today = {done, open}}));
    window->setProperty("carryOver", 2);
    // The bar grows to the fraction over 380 ms.
    QQuickItem* track = in(find("side-panel-wide"), "side-panel-progress-track");
    ASSERT_TRUE(track);
    QTest::qWait(100);
    QQuickItem* bar = in(track, "side-panel-progress-bar");
    ASSERT_TRUE(bar);
    EXPECT_LT(bar->width(), track->width() / 2);
    ASSERT_TRUE(waitUntil([&] { return qAbs(bar->width() - track->width() / 2) < 0.01; }));

    for (const char* name : {"side-panel-narrow", "side-panel-wide"}) {
        QQuickItem* sidePanel = find(name);
        EXPECT_EQ(in(sidePanel, "side-panel-count")->property("text").toString(), "1 / 2");
        EXPECT_TRUE(in(sidePanel, "encouragement-card"));
        EXPECT_TRUE(in(sidePanel, "carry-over-banner"));
    }
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(saveScreenshot(window.get(), mode == ThemeMode::dark ? "today-side-panel-dark"
                                                                         : "today-side-panel-light"));
    }
}

// Until a frame has shown the day's blocks and the rest of the screen is ready, only those in the view
// are made; the ones below it follow after a frame, and those further down only as the view scrolls near.
TEST_F(TodayTimelineView, MakesTheBlocksBelowTheViewAfterTheFirstFrameAndFurtherOnesOnScrolling) {
    const char* const shortHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Today

ApplicationWindow {
    id: root
    width: 600
    height: 400
    visible: false

    property var timedItems
    property bool screenReady: false

    TodayTimeline {
        width: 560
        height: 400
        items: root.timedItems
        businessHours: ({ start: 8, end: 17 })
        today: new Date(2025, 5, 10)
        screenReady: root.screenReady
    }
}
)";
    ScheduleItem morning = item(8, 0, 8, 30, "Inbox", QColor("#2D7DA0"));
    morning.timeEntryId = "morning";
    ScheduleItem afternoon = item(13, 0, 13, 30, "Review", QColor("#6D9755"));
    afternoon.timeEntryId = "afternoon";
    // 120 pixels an hour from 8:00: beyond a view's height below the view, in whole steps of 480.
    ScheduleItem evening = item(16, 30, 17, 0, "Wrap up", QColor("#6D9755"));
    evening.timeEntryId = "evening";

    QQmlComponent component(&engine);
    component.setData(shortHost, QUrl::fromLocalFile(QDir::temp().filePath("ShortTimeline.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QQuickWindow> hidden(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{"timedItems", QVariant::fromValue(std::vector<ScheduleItem>{morning, afternoon, evening})}})));
    ASSERT_TRUE(hidden);
    drainEvents();
    const auto made = [&](const char* key) { return findVisibleItem(hidden.get(), key) != nullptr; };
    EXPECT_TRUE(made("timeline-time-entry-title-morning"));
    EXPECT_FALSE(made("timeline-time-entry-card-afternoon"));

    // Frames come, but the rest of the screen is not ready yet.
    hidden->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hidden.get()));
    for (int frame = 0; frame < 3; ++frame) {
        hidden->update();
        QTest::qWait(30);
    }
    EXPECT_FALSE(made("timeline-time-entry-card-afternoon"));
    hidden->setProperty("screenReady", true);
    hidden->update();
    EXPECT_TRUE(waitUntil([&] { return made("timeline-time-entry-title-afternoon"); }));
    EXPECT_TRUE(made("timeline-time-entry-title-morning"));
    EXPECT_FALSE(made("timeline-time-entry-card-evening"));

    QQuickItem* scroller = nullptr;
    const std::function<void(QQuickItem*)> findScroller = [&](QQuickItem* item) {
        if (!scroller && item->inherits("QQuickFlickable")) scroller = item;
        for (QQuickItem* child : item->childItems())
            findScroller(child);
    };
    findScroller(hidden->contentItem());
    ASSERT_TRUE(scroller);
    scroller->setProperty("contentY", 600);
    EXPECT_TRUE(waitUntil([&] { return made("timeline-time-entry-title-evening"); }));
    EXPECT_TRUE(made("timeline-time-entry-title-afternoon"));
    hidden.reset();
    drainEvents();
}
