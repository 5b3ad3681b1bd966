#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace orvel::host {

// The global quick-capture hot key, Ctrl+Alt+Space.
class GlobalHotkey {
public:
    virtual ~GlobalHotkey() = default;
    // Held by this app; false where another app took it first, or the desktop lets no app take it.
    virtual bool isRegistered() = 0;
    // Called on the main thread once for every press; a held key's repeats are no further presses.
    virtual void setOnPressed(std::function<void()> onPressed) = 0;
};

// Never registered, never pressed.
std::unique_ptr<GlobalHotkey> nullGlobalHotkey();
// Grabbed on the X server Qt draws on; the null one elsewhere, and in a Wayland session, where a grab
// would see only the keys sent to X11 windows (the desktop's shortcut settings can run
// `Orvel --quick-capture` there instead).
std::unique_ptr<GlobalHotkey> x11GlobalHotkey();

// The application the user was in before capture took the focus, and going back to it.
class FrontApplication {
public:
    virtual ~FrontApplication() = default;
    // Notes the window in front when it is another application's, replacing the one noted before; true
    // then. With none in front, or one of ours, nothing is noted and the answer is false, unless a window
    // is still noted (not given back yet): capture is still open from there, and that one stays.
    virtual bool notePrevious() = 0;
    // The noted application's id (its window class), where it has one.
    virtual std::optional<QString> previousApplicationId() = 0;
    // Makes the noted window active again if it is still there, and forgets it.
    virtual void restorePrevious() = 0;
};

// Nothing in front is ever another application's.
std::unique_ptr<FrontApplication> nullFrontApplication();
// _NET_ACTIVE_WINDOW on the X server Qt draws on; the null one elsewhere and in a Wayland session.
std::unique_ptr<FrontApplication> x11FrontApplication();

} // namespace orvel::host
