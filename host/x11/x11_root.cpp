#include "host/x11/x11_root.h"

#include "host/system/desktop_session.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace orvel::host {

namespace {
// _NET_WM_DESKTOP's value for a window on every virtual desktop.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
// _NET_WM_STATE's and _NET_ACTIVE_WINDOW's source: a pager, which window managers obey.
constexpr std::uint32_t addState = 1;
constexpr std::uint32_t fromPager = 2;

// The property's bytes, at most longs 32-bit units of it; empty when the window or property is gone.
QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                    std::uint32_t longs) {
    const auto cookie = xcb_get_property(connection, 0, window, name, type, 0, longs);
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
    std::free(error);
    if (!reply) return {};
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}
} // namespace

std::optional<X11Root> X11Root::ofApplication() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || isWaylandSession()) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    return X11Root(connection, screen->root);
}

xcb_atom_t X11Root::atom(const char* name) const {
    const auto cookie = xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

xcb_window_t X11Root::activeWindow() const {
    const QByteArray active = property(connection_, root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    if (active.size() < 4) return XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::memcpy(&window, active.constData(), sizeof window);
    return window;
}

bool X11Root::isViewable(xcb_window_t window) const {
    if (window == XCB_WINDOW_NONE) return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), &error);
    std::free(error);
    const bool mapped = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return mapped;
}

bool X11Root::isOurs(xcb_window_t window) const {
    if (window == XCB_WINDOW_NONE) return false;
    const QList<QWindow*> windows = QGuiApplication::allWindows();
    for (const QWindow* own : windows)
        if (own->handle() && xcb_window_t(own->winId()) == window) return true;
    const QByteArray pid = property(connection_, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    if (pid.size() < 4) return false;
    std::uint32_t value = 0;
    std::memcpy(&value, pid.constData(), sizeof value);
    return value == std::uint32_t(::getpid());
}

QString X11Root::windowClass(xcb_window_t window) const {
    // "instance\0class\0"
    const QList<QByteArray> names =
        property(connection_, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64).split('\0');
    return names.size() > 1 ? QString::fromLocal8Bit(names.value(1)) : QString();
}

void X11Root::activate(xcb_window_t window) const {
    ask(window, atom("_NET_ACTIVE_WINDOW"), {fromPager, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(connection_);
}

void X11Root::keepOnAllDesktops(QWindow& window) const {
    window.create();
    const auto id = xcb_window_t(window.winId());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                        32, 1, &allDesktops);
    // Qt keeps states it did not set when it maps the window.
    const std::uint32_t states[] = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2,
                        states);
    xcb_flush(connection_);
}

void X11Root::askOnAllDesktops(QWindow& window) const {
    // A mapped window's desktop and states change only by asking the window manager.
    const auto id = xcb_window_t(window.winId());
    ask(id, atom("_NET_WM_DESKTOP"), {allDesktops, fromPager, 0, 0, 0});
    ask(id, atom("_NET_WM_STATE"),
        {addState, atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER"), fromPager, 0});
    xcb_flush(connection_);
}

void X11Root::ask(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) const {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::memcpy(message.data.data32, data.data(), sizeof message.data.data32);
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

} // namespace orvel::host
