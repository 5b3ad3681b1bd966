// The overlay's windows over screens and a lock the test plays, its keys, and the close it makes itself
// when the library does not answer a dismissal.
#include "tests/host/join_overlay/join_overlay_fixture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using engine::ChannelValue;
using engine::mapOf;
using test::cardMap;
using test::cardsOf;
using test::OverlayFixture;
namespace overlay = protocol::join_overlay;

const QRect laptop(0, 0, 1280, 800);
const QRect monitor(1280, -200, 1920, 1080);

// A key pressed in the window, as the window system hands it over.
void press(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(window, &event);
}

QList<QRect> geometries(const std::vector<host::JoinOverlayWindow*>& windows) {
    QList<QRect> list;
    for (const host::JoinOverlayWindow* window : windows)
        list << window->geometry();
    return list;
}

bool allVisible(const std::vector<host::JoinOverlayWindow*>& windows, bool visible) {
    return std::all_of(windows.cbegin(), windows.cend(), [visible](const host::JoinOverlayWindow* window) {
        return window->isVisible() == visible;
    });
}

TEST(JoinOverlayWindows, OneWindowCoversEachScreenAndFollowsTheScreensWhileRaised) {
    OverlayFixture overlay({laptop, monitor});
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review")}));
    auto windows = overlay.windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(geometries(windows), (QList<QRect>{laptop, monitor}));
    EXPECT_TRUE(allVisible(windows, true));
    for (const host::JoinOverlayWindow* window : windows) {
        EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // The monitor is unplugged: the last window goes.
    QPointer<host::JoinOverlayWindow> last = windows[1];
    overlay.screens->set({laptop});
    EXPECT_EQ(geometries(overlay.windows()), QList<QRect>{laptop});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
    // It comes back with its own geometry, and a screen that moves takes its window along.
    overlay.screens->set({laptop.translated(0, 10), monitor});
    EXPECT_EQ(geometries(overlay.windows()), (QList<QRect>{laptop.translated(0, 10), monitor}));
    overlay.screens->set({});
    EXPECT_TRUE(overlay.windows().empty());
    EXPECT_TRUE(overlay.raised());

    overlay.call(overlay::dismiss);
    overlay.screens->set({laptop, monitor});
    EXPECT_TRUE(overlay.windows().empty()) << "screens that change while the overlay is down show nothing";
}

TEST(JoinOverlayWindows, ALockedScreenHidesTheWindowsAndUnlockingShowsThemWithTheFirstActive) {
    OverlayFixture overlay({laptop, monitor});
    overlay.lock->set(true);
    overlay.lock->set(false);
    EXPECT_TRUE(overlay.windows().empty()) << "a lock change while the overlay is down shows nothing";

    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review")}));
    const auto windows = overlay.windows();
    ASSERT_EQ(windows.size(), 2u);
    overlay.lock->set(true);
    EXPECT_EQ(overlay.windows(), windows) << "locking keeps the windows";
    EXPECT_TRUE(allVisible(windows, false));

    // Cards that arrive while locked wait behind the lock.
    overlay.call(overlay::append, cardsOf({cardMap("b@1", "Standup")}));
    EXPECT_TRUE(allVisible(windows, false));

    overlay.lock->set(false);
    EXPECT_EQ(overlay.windows(), windows);
    EXPECT_TRUE(allVisible(windows, true));
    EXPECT_TRUE(test::waitUntil([&] { return QGuiApplication::focusWindow() == windows[0]; }));
}

TEST(JoinOverlayKeys, ReturnAndEnterJoinThePrimaryCardAndEscapeOnlyAsksToDismiss) {
    OverlayFixture overlay;
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Lunch", std::nullopt, std::nullopt),
                                         cardMap("b@1", "Design Review"), cardMap("c@1", "Standup")}));
    host::JoinOverlayWindow* window = overlay.windows().at(0);
    press(window, Qt::Key_Return);
    press(window, Qt::Key_Enter, Qt::KeypadModifier);
    press(window, Qt::Key_Escape);
    ASSERT_EQ(overlay.methods(3), (QStringList{"onJoin", "onJoin", "onDismiss"}));
    EXPECT_EQ(overlay.sent[0].arguments, ChannelValue("b@1"));
    EXPECT_EQ(overlay.sent[1].arguments, ChannelValue("b@1"));
    EXPECT_EQ(overlay.sent[2].arguments, ChannelValue());
    EXPECT_TRUE(overlay.raised());
    EXPECT_EQ(overlay.windows().size(), 1u);
    EXPECT_EQ(overlay.keys().size(), 3);

    OverlayFixture linkless;
    linkless.call(overlay::show, cardsOf({cardMap("a@1", "Lunch", std::nullopt, std::nullopt)}));
    press(linkless.windows().at(0), Qt::Key_Return);
    press(linkless.windows().at(0), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(linkless.methods().isEmpty());
}

TEST(JoinOverlayKeys, AWindowClosedFromOutsideAsksToDismissAndStays) {
    OverlayFixture overlay;
    overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review")}));
    host::JoinOverlayWindow* window = overlay.windows().at(0);
    window->close();
    ASSERT_EQ(overlay.methods(1), QStringList{"onDismiss"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(overlay.raised());
    overlay.call(overlay::dismiss);
    EXPECT_TRUE(overlay.windows().empty());
}

TEST(JoinOverlayKeys, AnUnansweredDismissalClosesTheOverlayItself) {
    const struct {
        const char* name;
        std::vector<std::pair<std::chrono::milliseconds, const char*>> steps; // at, then what happens
        std::chrono::milliseconds closedAt;
    } cases[] = {
        {"no answer closes at 2 s", {{0ms, "escape"}}, 2000ms},
        {"the library's dismiss at 0.5 s closes then", {{0ms, "escape"}, {500ms, "dismiss"}}, 500ms},
        {"a second Escape closes at once", {{0ms, "escape"}, {300ms, "escape"}}, 300ms},
        {"the Dismiss button counts as a first Escape", {{0ms, "button"}, {100ms, "escape"}}, 100ms},
        {"a new show before the answer starts afresh",
         {{0ms, "escape"}, {1000ms, "show"}, {1500ms, "escape"}},
         3500ms},
    };
    for (const auto& c : cases) {
        OverlayFixture overlay;
        overlay.call(overlay::show, cardsOf({cardMap("a@1", "Design Review")}));
        std::optional<std::chrono::milliseconds> closedAt;
        std::chrono::milliseconds now = 0ms;
        const auto runUntil = [&](std::chrono::milliseconds until) {
            while (now < until && !closedAt) {
                overlay.clock.advance(100ms);
                now += 100ms;
                if (!overlay.raised()) closedAt = now;
            }
        };
        for (const auto& [at, what] : c.steps) {
            runUntil(at);
            const QString step = QString::fromLatin1(what);
            if (step == "escape") press(overlay.windows().at(0), Qt::Key_Escape);
            if (step == "button") overlay.model().dismiss();
            if (step == "dismiss") overlay.call(overlay::dismiss);
            if (step == "show") overlay.call(overlay::show, cardsOf({cardMap("b@1", "Standup")}));
            if (!closedAt && !overlay.raised()) closedAt = now;
        }
        runUntil(6000ms);
        EXPECT_EQ(closedAt, c.closedAt) << c.name;
        EXPECT_TRUE(overlay.windows().empty()) << c.name;
        EXPECT_TRUE(overlay.keys().isEmpty()) << c.name;
        EXPECT_EQ(overlay.windowing.count("restore"), 1) << c.name << ": closed once";
    }
}

// Under QT_QPA_PLATFORM="offscreen:configfile=<two screens>": Qt's own screens, each covered.
TEST(JoinOverlayScreens, TwoRealScreensGetTwoFullScreenWindows) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "runs with two offscreen screens";
    engine::MessengerPair pair;
    const engine::MethodChannel library(pair.second(), overlay::channelName());
    const host::ServiceContext context{pair.first(), nullptr, host::systemClock(), {}};
    host::JoinOverlayService service(
        context, {host::systemOverlayScreens(), host::nullScreenLock(), host::nullOverlayWindowing()});
    test::await(library.call(overlay::show.toString(), cardsOf({cardMap("a@1", "Design Review")})));
    const auto windows = service.windows().windows();
    ASSERT_EQ(windows.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(windows[i]->screen(), screens[qsizetype(i)]);
        EXPECT_TRUE(test::waitUntil([&] {
            return windows[i]->geometry() == screens[qsizetype(i)]->geometry();
        })) << i;
        EXPECT_EQ(windows[i]->visibility(), QWindow::FullScreen) << i;
    }
    EXPECT_NE(screens[0]->geometry(), screens[1]->geometry());
    test::await(library.call(overlay::dismiss.toString(), {}));
    EXPECT_TRUE(service.windows().windows().empty());
}

} // namespace
} // namespace orvel
