#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <xcb/xcb.h>

class QWindow;

namespace orvel::host {

// The root window of the X server Qt draws on, over Qt's own connection: what the window manager says is
// active, and what it is asked to do (activate a window, keep one on every desktop). Calls run on the main
// thread and are quick: they ask the server, never the window manager's answer.
class X11Root {
public:
    // Qt's connection; none where Qt draws on another platform, or in a Wayland session, where XWayland sees
    // only part of the desktop.
    static std::optional<X11Root> ofApplication();

    X11Root(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {}

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) const;
    // The window named by the root's _NET_ACTIVE_WINDOW; none when no window is active.
    xcb_window_t activeWindow() const;
    // Mapped and on screen: gone and minimised windows are not.
    bool isViewable(xcb_window_t window) const;
    // A window of this process: one of Qt's, or one whose _NET_WM_PID is this process.
    bool isOurs(xcb_window_t window) const;
    // WM_CLASS's class part ("firefox"); empty when the window has none.
    QString windowClass(xcb_window_t window) const;

    // Asks the window manager, as a pager does, to make the window active.
    void activate(xcb_window_t window) const;
    // Before a window is first shown: on every virtual desktop, in no taskbar or pager.
    void keepOnAllDesktops(QWindow& window) const;
    // Once more after it is mapped, where the window manager only listens then.
    void askOnAllDesktops(QWindow& window) const;

private:
    // A client message to the window manager about the window.
    void ask(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
};

} // namespace orvel::host
