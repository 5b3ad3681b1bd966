// The context-pack pill and its flyout on screen, light and dark, without a QML warning: nothing while no
// timer runs, the flyout beside the anchor or centred without one, one tap group for pill and flyout,
// Escape on key press, and a pill that shrinks in a narrow row.
#include "app/core/context_pack/context_pack_providers.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/core/timer/timer_controller.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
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

namespace {

const char* const buttonHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Today

ApplicationWindow {
    width: 1000
    height: 700
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    ContextPackButton {
        objectName: "free-button"
        x: 24
        y: 24
    }

    Item {
        objectName: "narrow-row"
        x: 24
        y: 64
        width: 40
        height: 24
        ContextPackButton {
            objectName: "narrow-button"
            width: parent.width
        }
    }

    // Stands in for the Today side panel.
    ContextPackAnchor {
        objectName: "side-panel"
        x: 640
        y: 40
        width: 340
        height: 620

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.palette.surface
            border.width: Theme.hairline
            border.color: Theme.palette.border
        }
        Row {
            x: 16
            y: 16
            spacing: 10
            Label {
                text: "Tasks"
                font.pixelSize: 13
                font.bold: true
                color: Theme.palette.textPrimary
            }
            ContextPackButton {
                objectName: "anchored-button"
            }
        }
    }
}
)";

ContextPack fullPack() {
    ContextPack pack;
    pack.taskTitle = QStringLiteral("Ship the calendar sync <img src=\"http://127.0.0.1:9/x.png\">");
    pack.projectName = QStringLiteral("Atlas");
    pack.projectColor = QStringLiteral("#7A5AF8");
    pack.notes = {{"n1", "Sync plan", local(2026, 3, 10, 9, 5), ContextNoteKind::working},
                  {"n2", "API limits", local(2026, 3, 6, 16, 20), ContextNoteKind::linked}};
    pack.lastMeeting = ContextMeeting{"m1",
                                      "Atlas weekly",
                                      local(2026, 3, 9, 11, 0),
                                      std::nullopt,
                                      QStringLiteral("Agreed to batch the writes and retry on 429."),
                                      true,
                                      QStringLiteral("mn")};
    pack.links = {{"l1", ExternalLinkType::github, "team/app#12 Batch calendar writes",
                   "https://github.com/team/app/pull/12", "Open", false, true},
                  {"l2", ExternalLinkType::jira, "ATL-42", "https://acme.atlassian.net/browse/ATL-42",
                   "In Progress", false, false},
                  {"l3", ExternalLinkType::github, "team/app#9 Old attempt",
                   "https://github.com/team/app/pull/9", "Closed", true, true}};
    pack.recentEntries = {{"e1", local(2026, 3, 9, 14, 0), 3900, pack.taskTitle, true},
                          {"e2", local(2026, 3, 6, 10, 0), 1800, "Review the API", false}};
    pack.loggedSeconds = 3900;
    pack.sittings = 1;
    return pack;
}

ContextPack emptyPack() {
    ContextPack pack;
    pack.taskTitle = QStringLiteral("Answer the vendor");
    pack.projectName = QStringLiteral("Inbox");
    return pack;
}

class ContextPackButtonView : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 10, 10, 0)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir{scratchTemplate()};
    ContextPack pack = fullPack();
    ProviderContainer container{{
        appDataDirectoryProvider.overrideWithValue(dir.path()),
        contextPackProvider.overrideWith([this](Ref&, const QString& taskId) {
            ContextPack p = pack;
            p.taskId = taskId;
            return std::optional(p);
        }),
    }};
    QmlWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    QString task;

    void SetUp() override {
        QString error;
        window = test::showQmlWindow(engine, container, buttonHost, &error);
        ASSERT_TRUE(window) << error.toStdString();
        theme = test::themeOf(engine);
        auto row = TasksCompanion::insert(QStringLiteral("Ship the calendar sync"));
        task = genId();
        row.id = task;
        await(db().run([&](SqlConnection& c) { c.insert(db().tasks(), row); }));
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

    AppDatabase& db() { return *container.read(appDatabaseProvider); }
    TimerController& timer() { return container.notifier(timerControllerProvider); }
    void startTimer() {
        await(timer().start(task));
        ASSERT_TRUE(waitUntil([&] { return pill("anchored-button") != nullptr; }));
    }

    QQuickItem* find(const char* name) { return findVisibleItem(window.get(), QString::fromUtf8(name)); }
    // Visible or not.
    static QQuickItem* anyItem(QQuickItem* item, const QString& name) {
        if (!item || item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = anyItem(child, name)) return found;
        return nullptr;
    }
    QQuickItem* button(const char* name) { return anyItem(window->contentItem(), QString::fromUtf8(name)); }
    QQuickItem* pill(const char* button) { return findVisibleItem(find(button), "context-pack-pill"); }
    QObject* flyout(const char* button) {
        auto* b = this->button(button);
        return b ? b->findChild<QObject*>("context-pack-flyout") : nullptr;
    }
    bool isOpen(const char* button) { return flyout(button) && flyout(button)->property("opened").toBool(); }
    QQuickItem* flyoutItem(const char* button) {
        return qvariant_cast<QQuickItem*>(flyout(button)->property("contentItem"));
    }
    QRectF sceneRect(QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    QRectF flyoutRect(const char* button) {
        QQuickItem* background = qvariant_cast<QQuickItem*>(flyout(button)->property("background"));
        return sceneRect(background);
    }
    void click(QQuickItem* item) {
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        drainEvents();
    }
    void clickAt(QPoint point) {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, point);
        drainEvents();
    }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    void shoot(const QString& name) {
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            useTheme(mode);
            QTest::qWait(50);
            EXPECT_TRUE(saveScreenshot(window.get(), name + (mode == ThemeMode::dark ? "-dark" : "-light")));
        }
    }
};

} // namespace

TEST_F(ContextPackButtonView, NothingIsDrawnWithoutATimerAndTheFlyoutHangsBesideTheAnchor) {
    drainEvents();
    for (const char* name : {"free-button", "anchored-button", "narrow-button"}) {
        auto* b = button(name);
        ASSERT_TRUE(b) << name;
        EXPECT_FALSE(b->isVisible()) << name;
        EXPECT_EQ(b->implicitWidth(), 0) << name;
    }

    startTimer();
    auto* anchored = pill("anchored-button");
    EXPECT_EQ(findVisibleItem(anchored, "context-pack-count")->property("text").toString(), "8");
    EXPECT_EQ(anchored->property("scale").toDouble(), 1.0);
    // The narrow row shrinks its pill, left-aligned; it never grows.
    auto* narrow = pill("narrow-button");
    EXPECT_LT(narrow->scale(), 1.0);
    EXPECT_NEAR(sceneRect(narrow).left(), sceneRect(find("narrow-row")).left(), 0.5);
    EXPECT_LE(sceneRect(narrow).width(), 40.5);

    click(anchored);
    ASSERT_TRUE(waitUntil([&] { return isOpen("anchored-button"); }));
    const QRectF card = flyoutRect("anchored-button");
    const QRectF sidePanel = sceneRect(find("side-panel"));
    EXPECT_NEAR(card.right(), sidePanel.left() - 8, 0.5);
    EXPECT_NEAR(card.top(), sidePanel.top() + 10, 0.5);
    EXPECT_EQ(card.width(), 320);
    EXPECT_LE(card.height(), window->height() - 80);
    // Texts from rows and services stay plain text.
    auto* title = findVisibleItem(flyoutItem("anchored-button"), "context-pack-task");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(
        findVisibleItem(flyoutItem("anchored-button"), "context-pack-meta")->property("text").toString(),
        "1h 05m logged");
    shoot(QStringLiteral("context-pack-anchored"));
}

TEST_F(ContextPackButtonView, PillAndFlyoutAreOneTapGroup) {
    startTimer();
    auto* anchored = pill("anchored-button");
    click(anchored);
    ASSERT_TRUE(waitUntil([&] { return isOpen("anchored-button"); }));
    const auto tooltip = [&] {
        return button("anchored-button")
            ->findChild<QObject*>("context-pack-tooltip")
            ->property("text")
            .toString();
    };
    EXPECT_EQ(tooltip(), "Hide context");

    // A press on the pill while open closes it once, without opening again.
    click(anchored);
    QTest::qWait(100);
    EXPECT_FALSE(isOpen("anchored-button"));
    EXPECT_EQ(tooltip(), "Show context");

    // A tap inside the flyout keeps it; a press outside closes it.
    click(anchored);
    ASSERT_TRUE(waitUntil([&] { return isOpen("anchored-button"); }));
    clickAt(flyoutRect("anchored-button").bottomLeft().toPoint() + QPoint(10, -6));
    EXPECT_TRUE(isOpen("anchored-button"));
    clickAt(QPoint(300, 600));
    ASSERT_TRUE(waitUntil([&] { return !isOpen("anchored-button"); }));

    // The close button.
    click(anchored);
    ASSERT_TRUE(waitUntil([&] { return isOpen("anchored-button"); }));
    click(findVisibleItem(flyoutItem("anchored-button"), "context-pack-close"));
    ASSERT_TRUE(waitUntil([&] { return !isOpen("anchored-button"); }));
}

TEST_F(ContextPackButtonView, EscapeClosesOnKeyPressWhileTheFlyoutHasFocus) {
    startTimer();
    click(pill("anchored-button"));
    ASSERT_TRUE(waitUntil([&] { return isOpen("anchored-button"); }));
    ASSERT_TRUE(waitUntil([&] { return flyoutItem("anchored-button")->hasActiveFocus(); }));
    QTest::keyRelease(window.get(), Qt::Key_Escape);
    drainEvents();
    EXPECT_TRUE(isOpen("anchored-button"));
    QTest::keyPress(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !isOpen("anchored-button"); }));
}

TEST_F(ContextPackButtonView, StoppingTheTimerTakesBothAwayAndTheNextPackStartsClosed) {
    startTimer();
    click(pill("anchored-button"));
    ASSERT_TRUE(waitUntil([&] { return isOpen("anchored-button"); }));
    await(timer().stop());
    ASSERT_TRUE(waitUntil([&] { return pill("anchored-button") == nullptr; }));
    EXPECT_FALSE(isOpen("anchored-button"));
    startTimer();
    QTest::qWait(50);
    EXPECT_FALSE(isOpen("anchored-button"));
}

TEST_F(ContextPackButtonView, WithoutAnAnchorTheFlyoutIsCentredAndAnEmptyPackSaysSo) {
    pack = emptyPack();
    startTimer();
    EXPECT_FALSE(findVisibleItem(pill("free-button"), "context-pack-count"));
    click(pill("free-button"));
    ASSERT_TRUE(waitUntil([&] { return isOpen("free-button"); }));
    const QRectF card = flyoutRect("free-button");
    EXPECT_NEAR(card.center().x(), window->width() / 2.0, 1);
    EXPECT_NEAR(card.center().y(), window->height() / 2.0, 1);
    EXPECT_TRUE(findVisibleItem(flyoutItem("free-button"), "context-pack-empty"));
    EXPECT_EQ(findVisibleItem(flyoutItem("free-button"), "context-pack-meta")->property("text").toString(),
              "");
    shoot(QStringLiteral("context-pack-empty-centred"));
}
