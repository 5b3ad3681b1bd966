// The Today view's small widgets on screen, at both sides of their breakpoints and in both themes,
// without a QML warning: the banner's button moves under its text, the idle prompt drops its label and
// dismiss button, the encouragement card stays invisible until a task is done, and an empty progress
// pill reads "0 / 0".
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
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

namespace {

const char* const widgetsHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Today

ApplicationWindow {
    id: root
    width: 900
    height: 640
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    // The app's images come with the shell, which a feature's tests do not load.
    property url avatar: ""
    property real narrow: 299
    property real compact: 379
    property string pressed
    readonly property var task: ({ title: "Write the quarterly report" })

    Column {
        x: 20
        y: 20
        spacing: 14

        Row {
            spacing: 14
            CarryOverBanner { objectName: "banner-narrow"; width: root.narrow; count: 1; onCarryOver: root.pressed = "carry" }
            CarryOverBanner { objectName: "banner-wide"; width: root.narrow + 1; count: 2 }
        }
        IdleWorkPrompt {
            objectName: "prompt-compact"
            width: root.compact
            task: root.task
            onStart: root.pressed = "start"
            onLater: root.pressed = "later"
        }
        IdleWorkPrompt {
            objectName: "prompt-full"
            width: root.compact + 1
            task: root.task
            onDismiss: root.pressed = "dismiss"
        }
        Row {
            spacing: 14
            EncouragementCard { objectName: "cheer-none"; avatar: root.avatar; width: 260; done: 0; total: 3 }
            EncouragementCard { objectName: "cheer-some"; avatar: root.avatar; width: 260; done: 1; total: 3 }
            EncouragementCard { objectName: "cheer-all"; avatar: root.avatar; width: 260; done: 3; total: 3 }
        }
        Row {
            spacing: 24
            ProgressPill { objectName: "pill-empty"; width: 200; done: 0; total: 0 }
            ProgressPill { objectName: "pill-half"; width: 200; done: 2; total: 4 }
        }
    }
}
)";

class TodayWidgetsView : public ::testing::Test {
protected:
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    QmlWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    void SetUp() override {
        QString error;
        window = test::showQmlWindow(engine, container, widgetsHost, &error);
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
    QQuickItem* in(const char* parent, const char* name) {
        return findVisibleItem(find(parent), QString::fromUtf8(name));
    }
    QRectF sceneRect(QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
};

} // namespace

TEST_F(TodayWidgetsView, EachWidgetTakesItsFormByWidth) {
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(saveScreenshot(window.get(),
                                   mode == ThemeMode::dark ? "today-widgets-dark" : "today-widgets-light"));
    }

    // Banner: under the text at 299, beside it at 300.
    for (const char* name : {"banner-narrow", "banner-wide"}) {
        auto* text = in(name, "carry-over-text");
        auto* button = in(name, "carry-over-button");
        ASSERT_TRUE(text && button) << name;
        const bool below = sceneRect(button).top() >= sceneRect(text).bottom();
        EXPECT_EQ(below, std::string(name) == "banner-narrow") << name;
    }
    EXPECT_EQ(in("banner-narrow", "carry-over-text")->property("text").toString(),
              "1 task unfinished from earlier");
    EXPECT_EQ(in("banner-wide", "carry-over-text")->property("text").toString(),
              "2 tasks unfinished from earlier");

    // Idle prompt: compact at 379, full at 380.
    EXPECT_TRUE(in("prompt-compact", "idle-work-prompt-start-suggested"));
    EXPECT_TRUE(in("prompt-compact", "idle-work-prompt-defer"));
    EXPECT_FALSE(in("prompt-compact", "idle-work-prompt-label"));
    EXPECT_FALSE(in("prompt-compact", "idle-work-prompt-dismiss"));
    EXPECT_TRUE(in("prompt-full", "idle-work-prompt-label"));
    EXPECT_TRUE(in("prompt-full", "idle-work-prompt-start-suggested"));
    EXPECT_TRUE(in("prompt-full", "idle-work-prompt-defer"));
    EXPECT_TRUE(in("prompt-full", "idle-work-prompt-dismiss"));

    // Encouragement: invisible at 0 done, the plural in the detail.
    EXPECT_TRUE(waitUntil([&] { return find("cheer-some")->opacity() == 1; }));
    EXPECT_EQ(find("cheer-none")->opacity(), 0);
    EXPECT_EQ(in("cheer-some", "encouragement-detail")->property("text").toString(),
              "2 tasks remaining today.");
    EXPECT_EQ(in("cheer-all", "encouragement-detail")->property("text").toString(),
              "All 3 tasks cleared today.");

    // Progress: empty bar and "0 / 0"; the other grows to half.
    EXPECT_EQ(in("pill-empty", "progress-text")->property("text").toString(), "0 / 0");
    EXPECT_EQ(findVisibleItem(find("pill-empty"), "progress-bar")->width(), 0);
    auto* half = findVisibleItem(find("pill-half"), "progress-bar");
    auto* track = findVisibleItem(find("pill-half"), "progress-track");
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(half->width(), track->width() / 2); }, 2000));
    // A change moves the bar on from where it stands, never back through empty.
    find("pill-half")->setProperty("done", 3);
    qreal least = half->width();
    EXPECT_TRUE(waitUntil(
        [&] {
            least = std::min(least, half->width());
            return qFuzzyCompare(half->width(), track->width() * 3 / 4);
        },
        2000));
    EXPECT_GE(least, track->width() / 2 - 0.5);
}

TEST_F(TodayWidgetsView, ButtonsCallBack) {
    const auto press = [&](const char* parent, const char* name) {
        auto* item = in(parent, name);
        ASSERT_TRUE(item) << name;
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    press("banner-narrow", "carry-over-button");
    EXPECT_EQ(window->property("pressed").toString(), "carry");
    press("prompt-compact", "idle-work-prompt-start-suggested");
    EXPECT_EQ(window->property("pressed").toString(), "start");
    press("prompt-compact", "idle-work-prompt-defer");
    EXPECT_EQ(window->property("pressed").toString(), "later");
    press("prompt-full", "idle-work-prompt-dismiss");
    EXPECT_EQ(window->property("pressed").toString(), "dismiss");
}
