// Orvel's command line between real processes, each test in a runtime folder of its own and the library
// played by the test: a verb reaches the running Orvel's library and prints its answer, a verb with no Orvel
// running starts one that runs it once its library is ready, and a plain second start brings the first
// forward and ends.
#include "engine/protocol/companion.h"
#include "tests/host/scripted_app/scripted_app.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>
#include <xcb/xcb.h>

namespace orvel {
namespace {

using engine::mapOf;
namespace companion = protocol::companion;

// Gives the test, and every Orvel it starts, a runtime folder of its own.
class OwnRuntimeFolder {
public:
    OwnRuntimeFolder() : previous_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path()));
    }
    ~OwnRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", previous_); }
    QString socket() const { return QDir(folder_.path()).filePath(QStringLiteral("orvel.socket")); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
};

// The main window of a process as the window manager has it: found by its pid, minimised as a taskbar
// does it, and whether it is hidden (minimised).
class ManagedWindow {
public:
    explicit ManagedWindow(qint64 pid)
        : connection_(xcb_connect(nullptr, nullptr)), pid_(std::uint32_t(pid)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~ManagedWindow() { xcb_disconnect(connection_); }

    bool found() { return window() != XCB_WINDOW_NONE; }
    void minimize() {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window();
        message.type = atom("WM_CHANGE_STATE");
        message.data.data32[0] = 3; // IconicState
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }
    bool hidden() {
        const auto states = property(window(), atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        return std::find(states.begin(), states.end(), atom("_NET_WM_STATE_HIDDEN")) != states.end();
    }

private:
    xcb_window_t window() {
        for (const std::uint32_t window : property(root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
            const auto owner = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            if (!owner.empty() && owner[0] == pid_) return window;
        }
        return XCB_WINDOW_NONE;
    }
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    std::vector<std::uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        std::vector<std::uint32_t> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::uint32_t pid_;
};

struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// Runs Orvel with these arguments to its end, the test's event loop running meanwhile.
Finished runOrvel(const QStringList& arguments, int timeoutMs = 30000) {
    QProcess orvel;
    orvel.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)), arguments);
    if (!orvel.waitForStarted(10000)) return {};
    if (!test::waitUntil([&] { return orvel.state() == QProcess::NotRunning; }, timeoutMs)) {
        orvel.kill();
        orvel.waitForFinished(5000);
        return {};
    }
    return {orvel.exitStatus() == QProcess::NormalExit ? orvel.exitCode() : -1,
            QString::fromLocal8Bit(orvel.readAllStandardOutput()),
            QString::fromLocal8Bit(orvel.readAllStandardError())};
}

TEST(CommandLineOnDesktop, AVerbReachesTheRunningOrvelsLibrary) {
    const OwnRuntimeFolder runtime;
    test::ScriptedApp app;
    ASSERT_TRUE(app.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                          orvel::test::builtFile(QStringLiteral(ORVEL_SCRIPTED_APP_FILE))));
    app.listen(companion::name,
               QJsonObject{{"ping", true},
                           {"run", QJsonObject{{"ok", true},
                                               {"message", "Added “Buy milk” to your inbox."},
                                               {"needsApp", false}}}});
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(runtime.socket()); }, 15000));

    const Finished captured = runOrvel({QStringLiteral("--capture-task"), QStringLiteral("Buy milk")});
    EXPECT_EQ(captured.status, 0) << captured.err.toStdString();
    EXPECT_EQ(captured.out, "Added “Buy milk” to your inbox.\n");
    ASSERT_EQ(app.receivedCount(companion::name, companion::run), 1);
    EXPECT_EQ(app.received.last().arguments,
              mapOf({{"command", "captureTask"}, {"text", "Buy milk"}, {"today", false}}));

    EXPECT_EQ(app.quit(), 0);
}

TEST(CommandLineOnDesktop, AVerbWithNoOrvelRunningRunsOnceTheNewOneIsReady) {
    const OwnRuntimeFolder runtime;
    test::ScriptedApp app;
    ASSERT_TRUE(app.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                          orvel::test::builtFile(QStringLiteral(ORVEL_SCRIPTED_APP_FILE)),
                          {QStringLiteral("--whats-next")}));
    // Not ready yet: nothing answers on the companion channel, so the verb waits.
    test::waitUntil([] { return false; }, 1000);
    app.listen(
        companion::name,
        QJsonObject{{"ping", true}, {"run", QJsonObject{{"ok", true}, {"message", "Stand-up at 9:30 AM"}}}});
    ASSERT_TRUE(app.waitForReceived(companion::name, companion::run));
    EXPECT_EQ(app.received.last().arguments, mapOf({{"command", "whatsNext"}}));
    EXPECT_EQ(app.receivedCount(companion::name, companion::run), 1);
    EXPECT_EQ(app.quit(), 0);
}

TEST(CommandLineOnDesktop, ASecondPlainOrvelRaisesTheFirstAndEnds) {
    const OwnRuntimeFolder runtime;
    test::ScriptedApp app;
    ASSERT_TRUE(app.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                          orvel::test::builtFile(QStringLiteral(ORVEL_SCRIPTED_APP_FILE))));
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(runtime.socket()); }, 15000));
    ManagedWindow window(app.process().processId());
    ASSERT_TRUE(test::waitUntil([&] { return window.found(); }, 15000));
    window.minimize();
    ASSERT_TRUE(test::waitUntil([&] { return window.hidden(); }, 10000));

    const Finished second = runOrvel({});
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, "");
    EXPECT_TRUE(test::waitUntil([&] { return !window.hidden(); }, 10000));
    EXPECT_FALSE(app.window().minimized);
    EXPECT_TRUE(app.running());

    EXPECT_EQ(app.quit(), 0);
}

} // namespace
} // namespace orvel
