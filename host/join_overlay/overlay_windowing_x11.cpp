#include "host/join_overlay/overlay_desktop.h"
#include "host/system/desktop_session.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcJoinOverlay, "orvel.join_overlay", QtInfoMsg)

// _NET_WM_DESKTOP's value for a window on every virtual desktop.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
// _NET_WM_STATE's and _NET_ACTIVE_WINDOW's source: a pager, which window managers obey.
constexpr std::uint32_t addState = 1;
constexpr std::uint32_t fromPager = 2;

class X11OverlayWindowing final : public OverlayWindowing {
public:
    X11OverlayWindowing(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root) {}

    void prepare(QWindow& window) override {
        window.create();
        const auto id = xcb_window_t(window.winId());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"),
                            XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
        // Qt keeps states it did not set when it maps the window.
        const std::uint32_t states[] = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                            2, states);
        xcb_flush(connection_);
    }

    void shown(QWindow& window) override {
        // A mapped window's desktop and states change only by asking the window manager.
        const auto id = xcb_window_t(window.winId());
        ask(id, atom("_NET_WM_DESKTOP"), {allDesktops, fromPager, 0, 0, 0});
        ask(id, atom("_NET_WM_STATE"),
            {addState, atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER"), fromPager, 0});
        xcb_flush(connection_);
    }

    void rememberActive() override { remembered_ = activeWindow(); }

    void restoreActive() override {
        const xcb_window_t window = std::exchange(remembered_, XCB_WINDOW_NONE);
        if (window == XCB_WINDOW_NONE || !isShown(window)) return;
        ask(window, atom("_NET_ACTIVE_WINDOW"), {fromPager, XCB_CURRENT_TIME, 0, 0, 0});
        xcb_flush(connection_);
        qCDebug(lcJoinOverlay) << "gave the focus back to window" << window;
    }

private:
    xcb_atom_t atom(const char* name) {
        const auto cookie = xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    void ask(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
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

    xcb_window_t activeWindow() {
        const auto cookie =
            xcb_get_property(connection_, 0, root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        xcb_window_t window = XCB_WINDOW_NONE;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return window;
    }

    // Gone, or minimised meanwhile: either way not to be brought back.
    bool isShown(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool mapped = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return mapped;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_window_t remembered_ = XCB_WINDOW_NONE;
};

class NullOverlayWindowing final : public OverlayWindowing {
public:
    void prepare(QWindow&) override {}
    void shown(QWindow&) override {}
    void rememberActive() override {}
    void restoreActive() override {}
};
} // namespace

std::unique_ptr<OverlayWindowing> x11OverlayWindowing() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || isWaylandSession()) return nullOverlayWindowing();
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return nullOverlayWindowing();
    return std::make_unique<X11OverlayWindowing>(connection, screen->root);
}

std::unique_ptr<OverlayWindowing> nullOverlayWindowing() {
    return std::make_unique<NullOverlayWindowing>();
}

} // namespace orvel::host
