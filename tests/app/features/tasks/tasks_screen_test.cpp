// The Tasks tab: the backlog stands beside the calendar when there is room beside the sidebar as shown,
// and otherwise slides in over it on demand; both calendars render in both themes without a warning.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/shown_sidebar.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/features/tasks/tasks_screen_model.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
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

TEST(TasksScreen, WideWhenTheSpaceBesideTheSidebarHolds846) {
    struct Case {
        double width;
        bool collapsed;
        bool wide;
    };
    const Case cases[] = {
        {1000, false, false}, {1059, false, false}, {1060, false, true}, {1000, true, true},
        {906, true, true},    {905, true, false},   {500, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTasksTabWide(c.width, c.collapsed), c.wide)
            << c.width << (c.collapsed ? " collapsed" : "");
}

TEST(TasksScreen, FollowsTheShownSidebarAndTheBacklogOverlay) {
    ProviderContainer container;
    TasksScreenModel model;
    model.setView(QStringLiteral("month"));
    model.setWindowWidth(1000);
    model.attach(container);
    EXPECT_EQ(model.view(), "month");
    EXPECT_FALSE(model.isWide());

    container.notifier(shownSidebarCollapsedProvider).set(true);
    container.flush();
    EXPECT_TRUE(model.isWide());

    model.toggleBacklog();
    container.flush();
    EXPECT_TRUE(model.backlogOpen());
    model.closeBacklog();
    container.flush();
    EXPECT_FALSE(model.backlogOpen());
}

namespace {

const char* const tabHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Tasks

ApplicationWindow {
    width: 1000
    height: 700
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

class TasksScreenView : public ::testing::Test {
protected:
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    QmlWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    void SetUp() override {
        QString error;
        window = test::showQmlWindow(engine, container, tabHost, &error);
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
    QQuickItem* screen() { return window->property("screen").value<QQuickItem*>(); }

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    void click(QQuickItem* item) {
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
};

} // namespace

TEST_F(TasksScreenView, At1000TheBacklogSlidesOverTheCalendarUntilHidden) {
    auto* overlay = screen()->findChild<QQuickItem*>(QStringLiteral("backlog-overlay"));
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(find("backlog-beside"));
    EXPECT_FALSE(overlay->isVisible());

    click(find("toggle-backlog"));
    ASSERT_TRUE(waitUntil([&] { return overlay->isVisible(); }));
    QTest::qWait(100);
    EXPECT_LT(overlay->x(), 0) << "slides in over 220 ms";
    ASSERT_TRUE(waitUntil([&] { return overlay->x() == 0; }, 1000));
    EXPECT_EQ(overlay->width(), 286);
    EXPECT_EQ(overlay->y(), 58);
    EXPECT_EQ(overlay->height(), 700 - 58);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(saveScreenshot(window.get(), mode == ThemeMode::dark ? "tasks-tab-narrow-dark"
                                                                         : "tasks-tab-narrow-light"));
    }

    click(find("hide-backlog"));
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }, 1000));
    EXPECT_FALSE(container.read(backlogOverlayOpenProvider));
}

TEST_F(TasksScreenView, WithTheSidebarCollapsedTheBacklogStandsBeside) {
    container.notifier(shownSidebarCollapsedProvider).set(true);
    ASSERT_TRUE(waitUntil([&] { return find("backlog-beside"); }));
    EXPECT_FALSE(find("toggle-backlog"));
    EXPECT_FALSE(find("backlog-overlay"));
    screen()->setProperty("view", QStringLiteral("month"));
    drainEvents();
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(saveScreenshot(window.get(),
                                   mode == ThemeMode::dark ? "tasks-tab-wide-dark" : "tasks-tab-wide-light"));
    }
    EXPECT_TRUE(find("backlog-beside")) << "the month keeps it too";
}
