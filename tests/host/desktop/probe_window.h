#pragma once

// A window of another app as the X server and its window manager see it: a WM_CLASS and the process it
// belongs to, made active the way a pager asks for it.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <xcb/xcb.h>

namespace orvel::test {

class ProbeWindow {
public:
    ProbeWindow(const char* instance, const char* windowClass, std::uint32_t pid) {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        root_ = screens.data->root;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 100, 100, 320, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual, 0, nullptr);
        char names[128] = {};
        const std::size_t first = std::strlen(instance) + 1;
        std::memcpy(names, instance, first - 1);
        std::memcpy(names + first, windowClass, std::strlen(windowClass));
        const auto length = static_cast<std::uint32_t>(first + std::strlen(windowClass) + 1);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, length, names);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        waitUntilManaged();
    }
    ~ProbeWindow() {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
        xcb_disconnect(connection_);
    }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

    std::uint32_t id() const { return window_; }

    // Asks the window manager to make the window active, as a taskbar does.
    void activate() {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2; // from a pager
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

private:
    // A window manager ignores activation asked for a window it has not taken on yet; it marks the ones it
    // has with WM_STATE.
    void waitUntilManaged() {
        const xcb_atom_t state = atom("WM_STATE");
        for (int tries = 0; tries < 500; ++tries) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window_, state, state, 0, 2), nullptr);
            const bool managed = reply && xcb_get_property_value_length(reply) > 0;
            std::free(reply);
            if (managed) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    xcb_atom_t atom(const char* name) {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
};

} // namespace orvel::test
