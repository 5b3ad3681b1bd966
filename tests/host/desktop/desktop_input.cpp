#include "tests/host/desktop/desktop_input.h"

#include "tests/support/test_support.h"

#include <QProcess>
#include <cstdlib>
#include <cstring>
// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvel::test {

namespace {

void pause(int ms) {
    waitUntil([] { return false; }, ms);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
    QByteArray bytes;
    if (reply)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

} // namespace

void pressHotkey(int repeats) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode space = XKeysymToKeycode(display, XK_space);
    for (const KeyCode key : {control, alt, space})
        XTestFakeKeyEvent(display, key, True, 0);
    XSync(display, False);
    for (int i = 0; i < repeats; ++i) {
        pause(40);
        XTestFakeKeyEvent(display, space, True, 0);
        XSync(display, False);
    }
    if (repeats > 0) pause(800);
    for (const KeyCode key : {space, alt, control})
        XTestFakeKeyEvent(display, key, False, 0);
    XSync(display, False);
    XCloseDisplay(display);
}

bool xdotoolKey(const QString& keys) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

bool xdotoolType(const QString& text) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                         QStringLiteral("30"), text}) == 0;
}

std::optional<ShownWindow> shownWindow(qint64 pid, const QByteArray& title) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::optional<ShownWindow> found;
    const QByteArray clients =
        property(connection, root, atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    for (qsizetype at = 0; at + 4 <= clients.size(); at += 4) {
        xcb_window_t window = 0;
        std::memcpy(&window, clients.constData() + at, 4);
        const QByteArray owner =
            property(connection, window, atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
        std::uint32_t ownerPid = 0;
        if (owner.size() >= 4) std::memcpy(&ownerPid, owner.constData(), 4);
        if (ownerPid != std::uint32_t(pid) || property(connection, window, atom(connection, "_NET_WM_NAME"),
                                                       atom(connection, "UTF8_STRING")) != title)
            continue;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
        if (viewable && geometry && origin)
            found =
                ShownWindow{window, QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height),
                            geometry->depth};
        std::free(geometry);
        std::free(origin);
    }
    xcb_disconnect(connection);
    return found;
}

QImage windowPixels(const ShownWindow& window) {
    if (window.depth != 24 && window.depth != 32) return {};
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int width = window.geometry.width();
    const int height = window.geometry.height();
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window.id, 0, 0,
                                          std::uint16_t(width), std::uint16_t(height), ~0u),
                            nullptr);
    QImage image;
    // Both depths come as 32 bits a pixel, in the byte order of this machine's ARGB32.
    if (reply && xcb_get_image_data_length(reply) >= width * height * 4)
        image = QImage(xcb_get_image_data(reply), width, height, width * 4,
                       window.depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
                    .copy();
    std::free(reply);
    xcb_disconnect(connection);
    return image;
}

} // namespace orvel::test
