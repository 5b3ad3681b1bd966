#pragma once

#include "host/x11/x11_desktop.h"

#include <condition_variable>
#include <mutex>

namespace orvel::test {

// The X server as a test sets it; read from the host's X11 thread.
class FakeX11Desktop final : public host::X11Desktop {
public:
    std::optional<double> idleSeconds() override {
        const std::lock_guard lock(mutex);
        return idle;
    }
    std::optional<host::X11Window> activeWindow() override {
        std::unique_lock lock(mutex);
        // A server that stops answering, until the test lets it go on.
        answering.wait(lock, [this] { return !hung; });
        return active;
    }
    void hang(bool stopped) {
        {
            const std::lock_guard lock(mutex);
            hung = stopped;
        }
        answering.notify_all();
    }

    std::mutex mutex;
    std::condition_variable answering;
    bool hung = false;
    std::optional<double> idle;
    std::optional<host::X11Window> active;
};

} // namespace orvel::test
