// The day capacity bar: today's minute ticker on the test clock, and the bar and the work-day tooltip on
// screen, light and dark.
#include "app/core/schedule/capacity_bar.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/theme/theme.h"
#include "app/core/time/current_time.h"
#include "app/shared/widgets/tasks/day_capacity_bar.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

DayCapacity capacityOf(const QDateTime& day, int meetings, int planned, int unestimated = 0) {
    DayCapacity c;
    c.day = day;
    c.businessMinutes = 480;
    c.meetingMinutes = meetings;
    c.plannedMinutes = planned;
    c.unestimatedTaskCount = unestimated;
    return c;
}

const char* const dayCapacityBarHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    width: 420
    height: 260
    visible: true
    color: Theme.palette.background
    property var green
    property var amber
    property var red
    property var session: ({})

    Column {
        x: 16; y: 16
        spacing: 14
        width: 380
        DayCapacityBar { objectName: "green-bar"; width: 120; capacity: green }
        DayCapacityBar { width: 120; capacity: amber }
        DayCapacityBar { width: 120; capacity: red }
        DayCapacityBar { objectName: "green-labelled"; width: parent.width; capacity: green; showLabel: true; barHeight: 5 }
        DayCapacityBar { width: parent.width; capacity: amber; showLabel: true; barHeight: 5 }
        DayCapacityBar { objectName: "red-labelled"; width: parent.width; capacity: red; showLabel: true; barHeight: 5 }
        DayCapacityBar { width: 120 }
        WorkDayTooltip {
            objectName: "work-day"
            day: session.day
            currentDay: session.today
            sessionStart: session.start
            sessionEnd: session.end
            Label { text: "Mon 3" }
        }
    }
}
)";

} // namespace

TEST(DayCapacityBarTicker, TodaysBarInvalidatesTheCurrentMinuteAtEachMinute) {
    test::ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2025, 3, 4, 10, 0, 30));
    ScopedClock installed(clock);
    ProviderContainer container;
    std::vector<QDateTime> minutes;
    auto subscription = container.listen(
        currentMinuteProvider, [&](const QDateTime& m) { minutes.push_back(m); }, {.fireImmediately = true});
    ASSERT_EQ(minutes, std::vector{local(2025, 3, 4, 10, 0)});

    auto today = std::make_unique<DayCapacityBarModel>();
    today->setCapacity(capacityOf(local(2025, 3, 4), 0, 60));
    DayCapacityBarModel tomorrow;
    tomorrow.setCapacity(capacityOf(local(2025, 3, 5), 0, 60));
    tomorrow.attach(container);
    today->attach(container);
    EXPECT_TRUE(today->ticking());
    EXPECT_FALSE(tomorrow.ticking());
    EXPECT_EQ(clock.pendingTimers(), 1);

    clock.set(local(2025, 3, 4, 10, 0, 59));
    test::drainEvents();
    EXPECT_EQ(minutes.size(), 1u);
    clock.set(local(2025, 3, 4, 10, 1, 0));
    test::drainEvents();
    EXPECT_EQ(minutes.back(), local(2025, 3, 4, 10, 1));
    clock.advance(60s);
    test::drainEvents();
    clock.advance(60s);
    test::drainEvents();
    EXPECT_EQ(minutes, (std::vector{local(2025, 3, 4, 10, 0), local(2025, 3, 4, 10, 1),
                                    local(2025, 3, 4, 10, 2), local(2025, 3, 4, 10, 3)}));

    today.reset();
    EXPECT_EQ(clock.pendingTimers(), 0);
    clock.advance(5min);
    test::drainEvents();
    EXPECT_EQ(minutes.size(), 4u);
}

TEST(DayCapacityBarView, RendersEveryColourWithAndWithoutItsLabel) {
    test::ScopedTimeZone zone("America/New_York");
    test::QmlWarnings warnings;
    {
        ProviderContainer container;
        QQmlEngine engine;
        QString error;
        std::unique_ptr<QQuickWindow> window =
            test::showQmlWindow(engine, container, dayCapacityBarHost, &error);
        ASSERT_TRUE(window) << error.toStdString();
        const QDateTime future = local(2031, 3, 4);
        window->setProperty("green", QVariant::fromValue(capacityOf(future, 60, 120)));
        window->setProperty("amber", QVariant::fromValue(capacityOf(future, 60, 360)));
        window->setProperty("red", QVariant::fromValue(capacityOf(future, 60, 500, 2)));
        window->setProperty("session", QVariantMap{{"day", local(2025, 3, 3)},
                                                   {"today", local(2025, 3, 4)},
                                                   {"start", local(2025, 3, 3, 9, 5)},
                                                   {"end", local(2025, 3, 3, 17, 20)}});
        test::drainEvents();

        QQuickItem* greenFill =
            test::findVisibleItem(test::findVisibleItem(window.get(), "green-bar"), "capacity-fill");
        ASSERT_TRUE(greenFill);
        EXPECT_NEAR(greenFill->width(), 120 * 120.0 / 420, 0.5);
        EXPECT_EQ(greenFill->property("color").value<QColor>(), QColor::fromRgba(capacityGreen));
        EXPECT_FALSE(
            test::findVisibleItem(test::findVisibleItem(window.get(), "green-bar"), "capacity-summary"));
        QQuickItem* redLabel =
            test::findVisibleItem(test::findVisibleItem(window.get(), "red-labelled"), "capacity-summary");
        ASSERT_TRUE(redLabel);
        EXPECT_EQ(redLabel->property("text").toString(), QStringLiteral("Over by 1h 20m · 2 unestimated"));
        EXPECT_EQ(redLabel->property("color").value<QColor>(), QColor::fromRgba(capacityRed));
        EXPECT_EQ(test::findVisibleItem(window.get(), "work-day")->property("text").toString(),
                  QStringLiteral("9:05 AM - 5:20 PM\n8h 15m total\nDouble-click to edit"));

        Theme* theme = test::themeOf(engine);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            theme->setMode(mode);
            test::drainEvents();
            EXPECT_TRUE(test::saveScreenshot(window.get(), mode == ThemeMode::dark
                                                               ? QStringLiteral("capacity-bars-dark")
                                                               : QStringLiteral("capacity-bars-light")));
        }
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(TodayCapacityBarView, ShowsTodaysCapacityWithItsLabelAndHostsTheTicker) {
    test::ScopedTimeZone zone("America/New_York");
    TestClock clock(local(2025, 3, 4, 10, 0, 30));
    ScopedClock installed(clock);
    test::QmlWarnings warnings;
    {
        QTemporaryDir appData;
        ProviderContainer container({appDataDirectoryProvider.overrideWithValue(appData.path())});
        QQmlEngine engine;
        QString error;
        std::unique_ptr<QQuickWindow> window = test::showQmlWindow(engine, container, R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
ApplicationWindow {
    width: 360; height: 60; visible: true
    color: Theme.palette.background
    TodayCapacityBar { objectName: "today-bar"; x: 16; y: 24; width: 320 }
}
)",
                                                                   &error);
        ASSERT_TRUE(window) << error.toStdString();
        QQuickItem* summary = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            summary = test::findVisibleItem(window.get(), QStringLiteral("capacity-summary"));
            return summary && summary->property("text").toString() == QStringLiteral("0m of 7h");
        }));
        auto* bar = test::findVisibleItem(window.get(), QStringLiteral("today-bar"));
        auto models = bar->findChildren<DayCapacityBarModel*>();
        ASSERT_EQ(models.size(), 1);
        EXPECT_TRUE(models.front()->ticking());

        Theme* theme = test::themeOf(engine);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            theme->setMode(mode);
            test::drainEvents();
            EXPECT_TRUE(test::saveScreenshot(window.get(), mode == ThemeMode::dark
                                                               ? QStringLiteral("today-bar-dark")
                                                               : QStringLiteral("today-bar-light")));
        }
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
