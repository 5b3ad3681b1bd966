#pragma once

#include "host/x11/x11_desktop.h"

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
        const std::lock_guard lock(mutex);
        return active;
    }

    std::mutex mutex;
    std::optional<double> idle;
    std::optional<host::X11Window> active;
};

} // namespace orvel::test
