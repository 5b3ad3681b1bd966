#pragma once

#include <QString>
#include <QThreadPool>
#include <cstdint>
#include <memory>
#include <optional>

namespace orvel::host {

// The X11 window that has the focus, as the window manager names it.
struct X11Window {
    QString instance;                // WM_CLASS's first part, "probe"
    QString windowClass;             // WM_CLASS's second part, "OrvelProbe"
    std::optional<std::int64_t> pid; // _NET_WM_PID, when the window carries one

    bool operator==(const X11Window&) const = default;
};

// What the host reads from the X server: idle time and the active window. Calls may wait on the server,
// so they run off the main thread, one at a time.
class X11Desktop {
public:
    virtual ~X11Desktop() = default;
    // Seconds since the last input, from MIT-SCREEN-SAVER; none without the extension.
    virtual std::optional<double> idleSeconds() = 0;
    // The window named by the root's _NET_ACTIVE_WINDOW; none when no window is active or the window
    // manager keeps no such property.
    virtual std::optional<X11Window> activeWindow() = 0;
};

// The one thread X11 reads run on, so a server that hangs holds up no other work.
QThreadPool& x11ReadThread();

// A connection of its own to the X server named by DISPLAY; null when there is none to reach.
std::shared_ptr<X11Desktop> connectX11Desktop();

} // namespace orvel::host
