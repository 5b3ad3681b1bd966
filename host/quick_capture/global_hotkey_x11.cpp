#include "host/quick_capture/global_hotkey.h"
#include "host/x11/x11_root.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>
#include <xcb/xcb.h>
// Xlib last: its macros (None, Bool, Status) clash with names used above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcHotkey, "orvel.quick_capture", QtInfoMsg)

constexpr std::uint8_t badAccess = 10;
// The modifiers that make a different shortcut; the lock keys and the keyboard group do not.
constexpr std::uint16_t shortcutModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr std::uint16_t ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// The modifier bit NumLock sets on this server (usually Mod2); 0 when no modifier carries it.
std::uint16_t numLockMask(Display* display) {
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    if (numLock == 0) return 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return 0;
    std::uint16_t mask = 0;
    for (int modifier = 0; modifier < 8 && mask == 0; ++modifier)
        for (int key = 0; key < map->max_keypermod; ++key)
            if (map->modifiermap[modifier * map->max_keypermod + key] == numLock) {
                mask = std::uint16_t(1u << modifier);
                break;
            }
    XFreeModifiermap(map);
    return mask;
}

// Ctrl+Alt+Space grabbed on the root window for every state of NumLock and CapsLock, as a key grab
// matches the modifiers exactly. Presses reach Qt's connection, where a native event filter takes them
// before Qt looks for a window of its own (the root is none). They go to the root also while one of our
// windows has the focus, so the press means the same everywhere.
class X11GlobalHotkey final : public GlobalHotkey, private QAbstractNativeEventFilter {
public:
    X11GlobalHotkey(X11Root root, Display* display) : root_(root) {
        keycode_ = XKeysymToKeycode(display, XK_space);
        if (keycode_ == 0) {
            qCInfo(lcHotkey) << "This keyboard has no Space key: the capture shortcut is not registered";
            return;
        }
        const std::uint16_t numLock = numLockMask(display);
        for (const std::uint16_t locks : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), numLock,
                                          std::uint16_t(numLock | XCB_MOD_MASK_LOCK)}) {
            const std::uint16_t modifiers = ctrlAlt | locks;
            if (std::find(grabbed_.begin(), grabbed_.end(), modifiers) != grabbed_.end()) continue;
            xcb_generic_error_t* error = xcb_request_check(
                root_.connection(), xcb_grab_key_checked(root_.connection(), 0, root_.root(), modifiers,
                                                         keycode_, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            if (error) {
                const bool taken = error->error_code == badAccess;
                std::free(error);
                qCInfo(lcHotkey) << (taken ? "Another application holds Ctrl+Alt+Space"
                                           : "The X server refused to grab Ctrl+Alt+Space")
                                 << ": the capture shortcut is not registered";
                ungrab();
                return;
            }
            grabbed_.push_back(modifiers);
        }
        registered_ = true;
        qGuiApp->installNativeEventFilter(this);
    }

    ~X11GlobalHotkey() override {
        if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
        ungrab();
    }

    bool isRegistered() override { return registered_; }
    void setOnPressed(std::function<void()> onPressed) override { onPressed_ = std::move(onPressed); }

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->event != root_.root() || key->detail != keycode_) return false;
        if (type == XCB_KEY_RELEASE) {
            held_ = false;
            releasedAt_ = key->time;
            return true;
        }
        if ((key->state & shortcutModifiers) != ctrlAlt) return false;
        // A held key repeats: presses with no release between them where the server reports repeats as
        // such, else each right after a release with the same time.
        const bool repeat = held_ || (releasedAt_ != 0 && key->time == releasedAt_);
        held_ = true;
        if (!repeat && onPressed_) onPressed_();
        return true;
    }

    void ungrab() {
        for (const std::uint16_t modifiers : std::exchange(grabbed_, {}))
            xcb_ungrab_key(root_.connection(), keycode_, root_.root(), modifiers);
        xcb_flush(root_.connection());
    }

    X11Root root_;
    xcb_keycode_t keycode_ = 0;
    std::vector<std::uint16_t> grabbed_;
    bool registered_ = false;
    bool held_ = false;
    xcb_timestamp_t releasedAt_ = 0;
    std::function<void()> onPressed_;
};

class X11FrontApplication final : public FrontApplication {
public:
    explicit X11FrontApplication(X11Root root) : root_(root) {}

    bool notePrevious() override {
        const xcb_window_t active = root_.activeWindow();
        if ((active == XCB_WINDOW_NONE || root_.isOurs(active)) && previous_ != XCB_WINDOW_NONE) {
            // Pressed again while the palette of the first press is up, or while the focus is still on its
            // way to it (the window manager reports no window in between): the user still came from there.
            return true;
        }
        previous_ =
            active != XCB_WINDOW_NONE && !root_.isOurs(active) ? active : xcb_window_t(XCB_WINDOW_NONE);
        return previous_ != XCB_WINDOW_NONE;
    }

    std::optional<QString> previousApplicationId() override {
        if (previous_ == XCB_WINDOW_NONE) return std::nullopt;
        const QString id = root_.windowClass(previous_);
        return id.isEmpty() ? std::nullopt : std::optional(id);
    }

    void restorePrevious() override {
        // Closed or minimised meanwhile: not to be brought back.
        const xcb_window_t window = std::exchange(previous_, XCB_WINDOW_NONE);
        if (!root_.isViewable(window)) return;
        root_.activate(window);
        qCDebug(lcHotkey) << "gave the focus back to window" << window;
    }

private:
    X11Root root_;
    xcb_window_t previous_ = XCB_WINDOW_NONE;
};
} // namespace

std::unique_ptr<GlobalHotkey> x11GlobalHotkey() {
    const std::optional<X11Root> root = X11Root::ofApplication();
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!root || !x11 || !x11->display()) return nullGlobalHotkey();
    return std::make_unique<X11GlobalHotkey>(*root, x11->display());
}

std::unique_ptr<FrontApplication> x11FrontApplication() {
    const std::optional<X11Root> root = X11Root::ofApplication();
    if (!root) return nullFrontApplication();
    return std::make_unique<X11FrontApplication>(*root);
}

} // namespace orvel::host
