// The presence monitor over logind, the screen saver and GNOME's idle monitor played on a bus of the test's
// own, and an X server the test sets.
#include "host/presence/presence_source.h"
#include "tests/host/fakes/fake_logind.h"
#include "tests/host/fakes/fake_x11_desktop.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/test_support.h"

#include <QWindow>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using protocol::presence::Presence;

QDBusConnection presenceNoBus() {
    return QDBusConnection(QStringLiteral("orvel-test-no-bus"));
}

std::optional<Presence> sample(host::PresenceSource& source) {
    return test::await(source.sample());
}

TEST(PresenceMonitor, FollowsLogindsLockedHintWithOneChangeEach) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    test::FakeLogind logind(bus.connect(QStringLiteral("logind")));
    logind.session.setLockedHint(true);
    ASSERT_TRUE(logind.registerOn());
    const auto x11 = std::make_shared<test::FakeX11Desktop>();
    x11->idle = 42.5;
    const QDBusConnection host = bus.connect(QStringLiteral("host"));
    auto source = host::linuxPresenceSource({host, host, x11, false});
    int changes = 0;
    source->setOnLockChanged([&changes] { ++changes; });

    // The state logind holds when the monitor starts is read, and is no change.
    ASSERT_TRUE(test::waitUntil([&] { return sample(*source)->locked; }));
    EXPECT_EQ(sample(*source), (Presence{42.5, true}));
    EXPECT_EQ(changes, 0);

    logind.session.setLockedHint(false);
    logind.session.announceLockedHint();
    ASSERT_TRUE(test::waitUntil([&] { return changes == 1; }));
    EXPECT_FALSE(sample(*source)->locked);
    logind.session.setLockedHint(true);
    logind.session.announceLockedHint();
    ASSERT_TRUE(test::waitUntil([&] { return changes == 2; }));
    EXPECT_TRUE(sample(*source)->locked);
    test::drainEvents();
    EXPECT_EQ(changes, 2);
}

TEST(PresenceMonitor, FallsBackToTheScreenSaverForTheLockWithoutLogind) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    test::FakeScreenSaver screenSaver(bus.connect(QStringLiteral("screensaver")));
    screenSaver.active = true;
    ASSERT_TRUE(screenSaver.registerOn());
    const QDBusConnection host = bus.connect(QStringLiteral("host"));
    auto source = host::linuxPresenceSource({host, host, nullptr, false});
    int changes = 0;
    source->setOnLockChanged([&changes] { ++changes; });

    ASSERT_TRUE(test::waitUntil([&] { return sample(*source)->locked; }));
    screenSaver.active = false;
    screenSaver.announceActive();
    ASSERT_TRUE(test::waitUntil([&] { return changes == 1; }));
    // Without an X server outside Wayland, idle time reads as none gone by.
    EXPECT_EQ(sample(*source), (Presence{0.0, false}));
}

TEST(PresenceMonitor, AnswersUnlockedAndNotIdleWithNothingToAsk) {
    auto source = host::linuxPresenceSource({presenceNoBus(), presenceNoBus(), nullptr, false});
    EXPECT_EQ(sample(*source), (Presence{0.0, false}));
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    const QDBusConnection empty = bus.connect(QStringLiteral("host"));
    auto onEmptyBus =
        host::linuxPresenceSource({empty, empty, std::make_shared<test::FakeX11Desktop>(), false});
    test::drainEvents();
    EXPECT_EQ(sample(*onEmptyBus), (Presence{0.0, false}));
}

TEST(PresenceMonitor, ReadsWaylandIdleMillisecondsAsSeconds) {
    struct Case {
        const char* name;
        std::optional<qulonglong> idleMonitor;
        std::optional<uint> screenSaver;
        double expected;
    };
    const Case cases[] = {
        {"GNOME's monitor first", 1500, 9000, 1.5},
        {"then the screen saver", std::nullopt, 2250, 2.25},
        {"else none gone by", std::nullopt, std::nullopt, 0.0},
    };
    for (const Case& c : cases) {
        test::PrivateSessionBus bus;
        ASSERT_TRUE(bus.start());
        test::FakeIdleMonitor idleMonitor(bus.connect(QStringLiteral("mutter")));
        test::FakeScreenSaver screenSaver(bus.connect(QStringLiteral("screensaver")));
        if (c.idleMonitor) {
            idleMonitor.idleMillis = *c.idleMonitor;
            ASSERT_TRUE(idleMonitor.registerOn());
        }
        if (c.screenSaver) {
            screenSaver.idleMillis = *c.screenSaver;
            ASSERT_TRUE(screenSaver.registerOn());
        }
        // The X server of a Wayland session sees only X11 apps' input: it is not asked.
        const auto x11 = std::make_shared<test::FakeX11Desktop>();
        x11->idle = 99.0;
        const QDBusConnection host = bus.connect(QStringLiteral("host"));
        auto source = host::linuxPresenceSource({presenceNoBus(), host, x11, true});
        const auto presence = sample(*source);
        ASSERT_TRUE(presence) << c.name;
        EXPECT_DOUBLE_EQ(presence->idleSeconds, c.expected) << c.name;
    }
}

TEST(PresenceMonitor, CallsForAttentionOnlyWhenTheWindowIsNotInFront) {
    auto source = host::linuxPresenceSource({presenceNoBus(), presenceNoBus(), nullptr, false});
    QWindow window;
    window.resize(200, 100);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(test::waitUntil(
        [&] { return window.isActive() && QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    EXPECT_FALSE(source->callAttention(&window));
    window.showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return bool(window.windowStates() & Qt::WindowMinimized); }));
    EXPECT_TRUE(source->callAttention(&window));
    EXPECT_FALSE(source->callAttention(nullptr));
}

} // namespace
} // namespace orvel
