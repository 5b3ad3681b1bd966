// The presence and activity monitors against a real X server with a window manager: idle time from
// MIT-SCREEN-SAVER, moved by XTest input, and the front window another process shows.
#include "host/activity/activity_source.h"
#include "host/presence/presence_source.h"
#include "host/x11/x11_desktop.h"
#include "tests/host/desktop/probe_window.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvel {
namespace {

QDBusConnection noBus() {
    return QDBusConnection(QStringLiteral("orvel-test-no-bus"));
}

// A pointer move, as the user's hand makes it.
void movePointer(int x) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeMotionEvent(display, -1, x, 300, 0);
    XSync(display, 0);
    XCloseDisplay(display);
}

void pause(int ms) {
    test::waitUntil([] { return false; }, ms);
}

TEST(X11Presence, IdleTimeGrowsWithoutInputAndRestartsOnAPointerMove) {
    const auto x11 = host::connectX11Desktop();
    ASSERT_NE(x11, nullptr);
    auto source = host::linuxPresenceSource({noBus(), noBus(), x11, false});
    movePointer(200);
    pause(1500);
    const auto idle = test::await(source->sample());
    ASSERT_TRUE(idle);
    EXPECT_GE(idle->idleSeconds, 1.0);
    EXPECT_FALSE(idle->locked);

    movePointer(400);
    const auto active = test::await(source->sample());
    ASSERT_TRUE(active);
    EXPECT_LT(active->idleSeconds, 0.5);
}

// A process standing in for a terminal: its shell child works in a folder of its own.
struct Terminal {
    Terminal() {
        QDir().mkpath(folder.filePath("work/shell"));
        process.setWorkingDirectory(folder.filePath("work"));
        process.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("(cd shell && exec sleep 60) & wait")});
        process.waitForStarted();
    }
    ~Terminal() {
        process.kill();
        process.waitForFinished();
    }
    // Once its child runs, the terminal stands for the child's folder.
    bool childStarted() const {
        return host::workingFolder(QStringLiteral("/proc"), process.processId(), QDir::homePath()) ==
               folder.filePath("work/shell");
    }
    QTemporaryDir folder;
    QProcess process;
};

TEST(X11Activity, ReadsTheActiveProbeWindowsApplicationAndFolderUntilItCloses) {
    Terminal terminal;
    ASSERT_TRUE(test::waitUntil([&] { return terminal.childStarted(); }));
    const auto x11 = host::connectX11Desktop();
    ASSERT_NE(x11, nullptr);
    host::X11ActivitySources sources = host::systemActivitySources();
    sources.x11 = x11;
    auto source = host::x11ActivitySource(std::move(sources));
    EXPECT_TRUE(source->isTrusted());

    using protocol::activity::Reading;
    const Reading expected{"Orvel Probe", "com.example.OrvelProbe", terminal.folder.filePath("work/shell"),
                           std::nullopt};
    std::optional<Reading> reading;
    {
        test::ProbeWindow probe("probe", "OrvelProbe",
                                static_cast<std::uint32_t>(terminal.process.processId()));
        probe.activate();
        EXPECT_TRUE(test::waitUntil([&] { return (reading = test::await(source->read())) == expected; }))
            << (reading ? reading->bundleId.toStdString() : "nothing in front");
    }
    // Closed, and nothing else open: no window is active.
    EXPECT_TRUE(test::waitUntil([&] { return !(reading = test::await(source->read())); }))
        << reading->bundleId.toStdString();
}

} // namespace
} // namespace orvel
