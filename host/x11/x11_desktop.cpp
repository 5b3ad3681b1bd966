#include "host/x11/x11_desktop.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <xcb/xcb.h>
// Xlib last: its macros (None, Bool, Status) clash with names used above.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcX11, "orvel.x11", QtInfoMsg)

// Property reads go through XCB, whose errors come back with the reply: Xlib would report a window closed
// mid-read to its process-wide error handler. Idle time needs MIT-SCREEN-SAVER, which Debian ships for
// Xlib only, and is read on the root window, which cannot go away.
class ConnectedX11Desktop final : public X11Desktop {
public:
    ConnectedX11Desktop(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root) {
        activeWindowAtom_ = atom("_NET_ACTIVE_WINDOW");
        pidAtom_ = atom("_NET_WM_PID");
        display_ = XOpenDisplay(nullptr);
        int eventBase = 0;
        int errorBase = 0;
        if (display_ && XScreenSaverQueryExtension(display_, &eventBase, &errorBase))
            idleInfo_ = XScreenSaverAllocInfo();
        if (!idleInfo_) qCInfo(lcX11) << "The X server has no MIT-SCREEN-SAVER: idle time reads as none";
    }

    ~ConnectedX11Desktop() override {
        if (idleInfo_) XFree(idleInfo_);
        if (display_) XCloseDisplay(display_);
        xcb_disconnect(connection_);
    }

    std::optional<double> idleSeconds() override {
        const std::lock_guard lock(mutex_);
        if (!idleInfo_ || !XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), idleInfo_))
            return std::nullopt;
        return static_cast<double>(idleInfo_->idle) / 1000.0;
    }

    std::optional<X11Window> activeWindow() override {
        const std::lock_guard lock(mutex_);
        if (activeWindowAtom_ == XCB_ATOM_NONE) return std::nullopt;
        const QByteArray active = property(root_, activeWindowAtom_, XCB_ATOM_WINDOW, 1);
        if (active.size() < 4) return std::nullopt;
        xcb_window_t window = 0;
        std::memcpy(&window, active.constData(), sizeof window);
        if (window == XCB_WINDOW_NONE) return std::nullopt;

        X11Window found;
        // "instance\0class\0"
        const QList<QByteArray> names = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64).split('\0');
        if (!names.isEmpty()) found.instance = QString::fromLocal8Bit(names.value(0));
        if (names.size() > 1) found.windowClass = QString::fromLocal8Bit(names.value(1));
        const QByteArray pid =
            pidAtom_ == XCB_ATOM_NONE ? QByteArray() : property(window, pidAtom_, XCB_ATOM_CARDINAL, 1);
        if (pid.size() >= 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, pid.constData(), sizeof value);
            if (value > 0) found.pid = value;
        }
        return found;
    }

private:
    xcb_atom_t atom(const char* name) {
        const auto cookie =
            xcb_intern_atom(connection_, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // The property's bytes, at most longs 32-bit units of it; empty when the window or property is gone.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, std::uint32_t longs) {
        const auto cookie = xcb_get_property(connection_, 0, window, name, type, 0, longs);
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, &error);
        std::free(error);
        if (!reply) return {};
        const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return bytes;
    }

    std::mutex mutex_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t activeWindowAtom_ = XCB_ATOM_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    Display* display_ = nullptr;
    XScreenSaverInfo* idleInfo_ = nullptr;
};
} // namespace

QThreadPool& x11ReadThread() {
    // Kept to the end of the process: waiting for a hung read at exit would keep the app from quitting.
    static QThreadPool* const pool = [] {
        auto* one = new QThreadPool;
        one->setMaxThreadCount(1);
        return one;
    }();
    return *pool;
}

std::shared_ptr<X11Desktop> connectX11Desktop() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        qCInfo(lcX11) << "Could not reach the X server" << qgetenv("DISPLAY");
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_shared<ConnectedX11Desktop>(connection, screens.data->root);
}

} // namespace orvel::host
