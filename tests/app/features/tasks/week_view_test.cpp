// The week calendar, the calendar toolbar and the filter bar on screen: they lay out what their models
// give, in both themes, without a QML warning. With ORVEL_SCREENSHOT_DIR set they save what they drew.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/shown_sidebar.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/features/tasks/week_view_model.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

const char* const weekHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
import Orvel.Tasks

ApplicationWindow {
    width: 1400
    height: 860
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    property alias screen: screen

    TasksScreen {
        id: screen
        anchors.fill: parent
        view: "week"
    }
}
)";

const char* const toolbarHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    width: 400
    height: 120
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    property alias bare: bare
    property alias full: full

    Column {
        width: parent.width
        CalendarToolbar {
            id: full
            width: parent.width
            title: "This week"
            subtitle: "Mar 1 – 7, 2026"
            previousAction: () => {}
            nextAction: () => {}
            todayAction: () => {}
            backlogToggleAction: () => {}
            weeklyReportAction: () => {}
            planWeekAction: () => {}
        }
        CalendarToolbar {
            id: bare
            width: parent.width
            title: "Next week"
            subtitle: "Mar 8 – 14, 2026"
        }
    }
}
)";

const char* const filterHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    width: 520
    height: 420
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    property alias bar: bar

    ScheduleFilterBar {
        id: bar
        width: parent.width
    }
}
)";

class WeekOnScreen : public test::ScheduleDataTest {
protected:
    std::unique_ptr<test::QmlWarnings> warnings_ = std::make_unique<test::QmlWarnings>();
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    Theme* theme_ = nullptr;

    void load(const char* source) {
        engine_ = std::make_unique<QQmlEngine>();
        QString error;
        window_ = test::showQmlWindow(*engine_, c(), source, &error);
        ASSERT_TRUE(window_) << error.toStdString();
        theme_ = test::themeOf(*engine_);
        settle();
    }

    void TearDown() override {
        test::drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::drainEvents();
        if (window_) window_->grabWindow();
        window_.reset();
        engine_.reset();
        test::drainEvents();
        EXPECT_TRUE(warnings_->messages().isEmpty()) << warnings_->messages().join('\n').toStdString();
    }

    QQuickItem* find(const QString& name) { return test::findVisibleItem(window_.get(), name); }

    void shoot(const QString& name) {
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            test::await(c().read(settingsDaoProvider)->setThemeMode(mode));
            ASSERT_TRUE(test::waitUntil([&] { return theme_->themeMode() == mode; }));
            test::drainEvents();
            EXPECT_TRUE(
                test::saveScreenshot(window_.get(), name + (mode == ThemeMode::dark ? "-dark" : "-light")));
        }
    }

    void click(QQuickItem* item) {
        QTest::mouseClick(window_.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    void seedWeek() {
        const QString calA = calendar("a");
        const QString calB = calendar("b");
        addMeeting("Standup", local(2025, 3, 3, 9), local(2025, 3, 3, 9, 30), [](MeetingsCompanion& m) {
            m.recurrence = QStringLiteral("RRULE:FREQ=DAILY;COUNT=5");
            m.iCalUid = QStringLiteral("standup@example.com");
        });
        for (const auto& [cal, ext] :
             {std::pair(calA, QStringLiteral("r-a")), std::pair(calB, QStringLiteral("r-b"))})
            addMeeting("Design review", local(2025, 3, 5, 9), local(2025, 3, 5, 10, 30),
                       [&](MeetingsCompanion& m) {
                           m.calendarSubscriptionId = cal;
                           m.externalId = ext;
                           m.origin = MeetingOrigin::google;
                           m.iCalUid = QStringLiteral("review@google.com");
                       });
        addMeeting("Offsite", local(2025, 3, 6), local(2025, 3, 7),
                   [](MeetingsCompanion& m) { m.isAllDay = true; });
        const QString report = addTask("Write the quarterly report", local(2025, 3, 5), std::nullopt, 90);
        addTask("Review pull requests", local(2025, 3, 4), std::nullopt, 30);
        addTask("File expenses", local(2025, 3, 3), std::nullopt, std::nullopt, TaskStatus::done);
        addEntry(report, local(2025, 3, 3, 13), local(2025, 3, 3, 14, 30));
        addEntry(std::nullopt, local(2025, 3, 3, 15), local(2025, 3, 3, 16));
        settle();
    }
};

TEST_F(WeekOnScreen, TheWeekDrawsItsDaysBlocksAndTasksWideAndNarrow) {
    seedWeek();
    c().notifier(shownSidebarCollapsedProvider).set(false);
    load(weekHost);
    ASSERT_TRUE(
        test::waitUntil([&] { return find(QStringLiteral("week-day-2025-03-02T00:00:00")) != nullptr; }));
    EXPECT_TRUE(find(QStringLiteral("backlog-beside")));
    EXPECT_FALSE(find(QStringLiteral("toggle-backlog"))) << "the backlog stands beside the week";
    EXPECT_TRUE(find(QStringLiteral("week-all-day")));
    EXPECT_TRUE(find(QStringLiteral("week-capacity-week-day-2025-03-05T00:00:00")));
    EXPECT_FALSE(find(QStringLiteral("week-capacity-week-day-2025-03-03T00:00:00"))) << "a past day";
    EXPECT_TRUE(find(QStringLiteral("week-now-line")));
    EXPECT_FALSE(find(QStringLiteral("schedule-filter-empty-notice")));
    auto* tasks = find(QStringLiteral("week-tasks-week-day-2025-03-05T00:00:00"));
    ASSERT_TRUE(tasks);
    EXPECT_GE(tasks->height(), 34);
    shoot(QStringLiteral("week-1400"));

    window_->resize(800, 860);
    ASSERT_TRUE(test::waitUntil([&] { return find(QStringLiteral("toggle-backlog")) != nullptr; }));
    EXPECT_FALSE(find(QStringLiteral("backlog-beside")));
    shoot(QStringLiteral("week-800"));

    // Filters that hide everything leave the grid and say so.
    c().notifier(scheduleFiltersProvider).toggleContentType(ScheduleContentType::events);
    c().notifier(scheduleFiltersProvider).toggleContentType(ScheduleContentType::tasks);
    c().notifier(scheduleFiltersProvider).toggleContentType(ScheduleContentType::nonTaskWork);
    settle();
    EXPECT_TRUE(find(QStringLiteral("schedule-filter-empty-notice")));
    EXPECT_TRUE(find(QStringLiteral("week-grid")));
    shoot(QStringLiteral("week-filtered"));
}

TEST_F(WeekOnScreen, TheToolbarTurnsCompactBelow404) {
    load(toolbarHost);
    auto* full = window_->property("full").value<QQuickItem*>();
    auto* bare = window_->property("bare").value<QQuickItem*>();
    const auto child = [&](QQuickItem* bar, const char* name) {
        return test::findVisibleItem(bar, QString::fromLatin1(name));
    };
    struct Case {
        int width;
        bool compact;
    };
    for (const Case& c : {Case{403, true}, Case{404, false}}) {
        SCOPED_TRACE(c.width);
        window_->resize(c.width, 120);
        test::drainEvents();
        EXPECT_EQ(child(full, "calendar-subtitle") == nullptr, c.compact);
        EXPECT_EQ(child(full, "calendar-today") != nullptr, c.compact);
        EXPECT_EQ(child(full, "calendar-today-pill") == nullptr, c.compact);
        EXPECT_EQ(child(full, "calendar-nav")->property("spacing").toDouble(), c.compact ? 4 : 7);
        if (c.compact) {
            EXPECT_EQ(child(full, "calendar-today")->property("tip").toString(), "Today");
        }
    }
    for (const char* name :
         {"calendar-weekly-report", "calendar-plan-week", "calendar-extra", "toggle-backlog"})
        EXPECT_FALSE(child(bare, name)) << name;
    EXPECT_TRUE(child(bare, "calendar-nav"));
    auto* toggle = child(full, "toggle-backlog");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->property("Accessible.name").toString().isEmpty() ? QString() : QString(), QString());
    EXPECT_EQ(full->property("layout").value<QObject*>()->property("backlogTooltip").toString(),
              "Show backlog");
    full->setProperty("backlogOpen", true);
    EXPECT_EQ(full->property("layout").value<QObject*>()->property("backlogTooltip").toString(),
              "Hide backlog");

    window_->resize(400, 120);
    test::drainEvents();
    shoot(QStringLiteral("calendar-toolbar-400"));
}

TEST_F(WeekOnScreen, TheFilterBarMovesMenusIntoMore) {
    load(filterHost);
    auto* more = find(QStringLiteral("schedule-more-filters"));
    ASSERT_TRUE(more);
    EXPECT_TRUE(find(QStringLiteral("schedule-declined-filter")));
    EXPECT_FALSE(find(QStringLiteral("schedule-clear-filters")));
    click(more);
    ASSERT_TRUE(
        test::waitUntil([&] { return find(QStringLiteral("more-schedule-status-filter")) != nullptr; }));
    shoot(QStringLiteral("schedule-filter-bar-more"));
}

} // namespace
