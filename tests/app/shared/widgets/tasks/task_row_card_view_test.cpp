// Task rows on screen: every state renders in both themes without a QML warning, a double click opens, a
// row dragged over an
// insert slot opens its bar and hands over its payload on release, a fading row folds away and comes
// back, and the small shared widgets show what they say.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/shared/widgets/layout/external_link.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/settings_store.h"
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

namespace {

const char* const rowsHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    id: root
    width: 760
    height: 860
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    property string dropped
    property int opened: 0
    property alias fadingRow: fadingRow
    property alias messenger: messenger
    readonly property var blue: Theme.projectPalette("#2D7DA0")
    readonly property var green: Theme.projectPalette("#6D9755")

    Column {
        x: 24
        y: 16
        width: 420
        spacing: 8

        TaskInsertTarget {
            objectName: "slot"
            width: parent.width
            onAccept: task => root.dropped = task.taskId + "|" + task.title

            Rectangle {
                width: parent.width
                height: 36
                radius: 10
                color: "transparent"
                border.width: 0.5
                border.color: Theme.palette.border
            }
        }

        TaskRowCard {
            objectName: "open-row"
            width: parent.width
            payload: TaskDrag.payload("t-1", "Write report", "#2D7DA0")
            title: "Write report"
            projectName: "Payments"
            projectPalette: root.blue
            firstMeta: "Mar 12"
            estimate: "1h 30m"
            repeats: true
            offersStart: true
            onOpen: root.opened++
        }
        TaskRowCard {
            width: parent.width
            title: "Review the onboarding checklist with the new starters before Friday"
            projectName: "Inbox"
            secondMeta: "Due Mar 9"
            offersStart: true
        }
        TaskRowCard {
            width: parent.width
            title: "Estimate only"
            projectName: "Payments"
            projectPalette: root.blue
            estimate: "45m"
            offersStart: true
        }
        TaskRowCard {
            objectName: "running-row"
            width: parent.width
            title: "Fix flaky test"
            projectName: "Platform"
            projectPalette: root.green
            running: true
            runningTime: "0:42:10"
            offersStart: true
            offersStop: true
        }
        TaskRowCard {
            width: parent.width
            title: "Just started"
            projectName: "Platform"
            projectPalette: root.green
            running: true
            offersStop: true
        }
        TaskRowCard {
            width: parent.width
            title: "Ship the release notes"
            projectName: "Payments"
            projectPalette: root.blue
            done: true
            offersStart: true
        }
        TaskRowCard {
            width: parent.width
            title: "Summarise the incident"
            projectName: "Platform"
            projectPalette: root.green
            waiting: true
            waitingOnAgent: true
            waitingOn: "Claude · drafting the summary"
            offersStopWaiting: true
        }
        TaskRowCard {
            width: parent.width
            title: "Contract signature"
            projectName: "Legal"
            waiting: true
            waitingOn: "Waiting on Dana"
            followUp: "due"
            offersStopWaiting: true
        }
        TaskRowCard {
            id: fadingRow
            objectName: "fading-row"
            width: parent.width
            title: "Completed a moment ago"
            projectName: "Inbox"
            done: true
        }
    }

    Column {
        x: 470
        y: 16
        width: 260
        spacing: 12

        SectionHeader {
            width: parent.width
            title: "Reading"
            actionLabel: "See all"
        }
        Row {
            spacing: 8
            StatusChip {}
            ProjectTag { name: "Payments"; projectPalette: root.blue }
            ProjectTag { name: "A project with a very long name"; projectPalette: root.green; width: 120 }
            JoinMeetingButton {
                objectName: "join-zoom"
                url: "https://us02web.zoom.us/j/123"
                messenger: messenger
            }
            JoinMeetingButton {
                objectName: "join-bad"
                url: "zoommtg://zoom.us/join?confno=123"
                messenger: messenger
            }
        }
    }

    SnackBarMessenger {
        id: messenger
    }

    SnackBarHost {
        messenger: messenger
    }
}
)";

class TaskRowCardView : public ::testing::Test {
protected:
    std::shared_ptr<test::FakeLinkOpener> opener = std::make_shared<test::FakeLinkOpener>();
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 urlOpenerProvider.overrideWithValue(opener)}};
    QmlWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    void SetUp() override {
        QString error;
        window = test::showQmlWindow(engine, container, rowsHost, &error);
        ASSERT_TRUE(window) << error.toStdString();
        theme = test::themeOf(engine);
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

    QQuickItem* find(const char* name) { return findVisibleItem(window.get(), QString::fromUtf8(name)); }

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    QPoint centreOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
};

} // namespace

TEST_F(TaskRowCardView, EveryStateRendersInBothThemes) {
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(
            saveScreenshot(window.get(), mode == ThemeMode::dark ? "task-rows-dark" : "task-rows-light"));
    }
    // Buttons by state: the running row has stop and no play; the done row neither.
    auto* running = find("running-row");
    ASSERT_TRUE(running);
    EXPECT_TRUE(findVisibleItem(running, "task-row-stop"));
    EXPECT_FALSE(findVisibleItem(running, "task-row-play"));
    EXPECT_TRUE(findVisibleItem(find("open-row"), "task-row-play"));
    EXPECT_FALSE(findVisibleItem(find("fading-row"), "task-row-play"));
    EXPECT_FALSE(findVisibleItem(find("open-row"), "task-row-more"))
        << "the More button is for touch screens";
}

TEST_F(TaskRowCardView, ADoubleClickOpensTheTask) {
    auto* row = find("open-row");
    ASSERT_TRUE(row);
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, centreOf(row));
    EXPECT_TRUE(waitUntil([&] { return window->property("opened").toInt() == 1; }));
}

TEST_F(TaskRowCardView, ADraggedRowOpensTheSlotBarAndDropsItsPayload) {
    auto* row = find("open-row");
    auto* slot = find("slot");
    ASSERT_TRUE(row && slot);
    auto* bar = findVisibleItem(slot, "insert-indicator");
    EXPECT_FALSE(bar) << "no bar while nothing is dragged over the slot";
    auto* body = findVisibleItem(row, "drag-source-body");
    ASSERT_TRUE(body);

    const QPoint from = centreOf(row);
    const QPoint to = centreOf(slot);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 12; ++step) {
        QTest::mouseMove(window.get(), from + (to - from) * step / 12);
        QTest::qWait(10);
    }
    ASSERT_TRUE(waitUntil([&] {
        auto* shown = findVisibleItem(slot, "insert-indicator");
        return shown && qFuzzyCompare(shown->height(), 3.0);
    }));
    EXPECT_DOUBLE_EQ(body->opacity(), 0.35) << "the row stays in place, faded";
    EXPECT_TRUE(find("task-drag-feedback"));
    EXPECT_TRUE(saveScreenshot(window.get(), "task-row-dragging"));

    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
    EXPECT_TRUE(waitUntil([&] { return !window->property("dropped").toString().isEmpty(); }));
    EXPECT_EQ(window->property("dropped").toString(), "t-1|Write report");
    EXPECT_TRUE(waitUntil([&] { return !findVisibleItem(slot, "insert-indicator"); }));
    EXPECT_DOUBLE_EQ(body->opacity(), 1.0);
}

TEST_F(TaskRowCardView, AFadingRowFoldsAwayAndComesBack) {
    auto* row = find("fading-row");
    ASSERT_TRUE(row);
    const qreal fullHeight = row->height();
    ASSERT_GT(fullHeight, 40);
    QObject* fading = window->property("fadingRow").value<QObject*>();
    fading->setProperty("fading", true);
    QTest::qWait(300);
    EXPECT_GT(row->height(), 0) << "folds over 600 ms, not at once";
    EXPECT_LT(row->height(), fullHeight);
    ASSERT_TRUE(waitUntil([&] { return row->height() == 0 && row->opacity() == 0; }, 2000));
    fading->setProperty("fading", false);
    ASSERT_TRUE(waitUntil([&] { return row->height() == fullHeight && row->opacity() == 1; }, 2000));
}

TEST_F(TaskRowCardView, SmallWidgetsSayWhatTheyDo) {
    auto* zoom = find("join-zoom");
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->property("tip").toString(), "Join Zoom");
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(zoom));
    EXPECT_EQ(opener->texts(), QStringList{"https://us02web.zoom.us/j/123"});

    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(find("join-bad")));
    EXPECT_EQ(opener->opened.size(), 1) << "an app scheme never reaches the desktop";
    ASSERT_TRUE(waitUntil([&] { return find("snack-bar"); }));

    auto* chip = find("status-chip");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->property("tip").toString(), "Active");
}
