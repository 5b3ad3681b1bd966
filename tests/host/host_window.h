#pragma once

// The real host for tests: the main window with the real App library, offscreen, as Orvel runs it. One
// window per test process (the App library starts once per process and is never unloaded), started on
// first use and closed when the run ends, the way Orvel quits.
//
// host_test_main.cpp gives each process its own XDG_RUNTIME_DIR, home and data folders; CTest runs each
// process in a session bus of its own (dbus-run-session with session_bus.conf), on which nothing is
// started unless a test registers it.

#include "engine/method_channel.h"
#include "host/main_window.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvel::test {

class HostWindow {
public:
    // Started on first use, with the services given then (a test run in a process of its own can swap
    // one); a failure to load the App library fails the calling test.
    static host::MainWindow&
    window(const std::vector<host::HostServiceEntry>& services = host::hostServices()) {
        auto& slot = instance();
        if (!slot) {
            slot = std::make_unique<host::MainWindow>();
            QString error;
            const bool started =
                slot->start(orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE)), &error, services);
            EXPECT_TRUE(started) << error.toStdString();
            slot->show();
            // The App library is up once its root view is in the window.
            EXPECT_TRUE(waitUntil([&] { return !slot->contentItem()->childItems().isEmpty(); }, 30000));
        }
        return *slot;
    }

    // The library's end of the channels, where App's own clients sit.
    static engine::BinaryMessenger& libraryEnd() { return window().engine().messenger(); }

    // Calls the host on the channel as the library does, and waits for the reply.
    static engine::MethodReply call(const QString& channel, QStringView method,
                                    engine::ChannelValue arguments = {}) {
        const engine::MethodChannel client(libraryEnd(), channel);
        return await(client.call(method.toString(), std::move(arguments)));
    }

    // Closes the window as the user would; Orvel then quits, and the App library takes itself down.
    static void shutDown() {
        auto& slot = instance();
        if (!slot) return;
        slot->close();
        // Quits here too, should the close not reach the window.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        slot.reset();
    }

private:
    static std::unique_ptr<host::MainWindow>& instance() {
        static std::unique_ptr<host::MainWindow> window;
        return window;
    }
};

} // namespace orvel::test
