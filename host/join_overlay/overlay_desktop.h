#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <functional>
#include <memory>

class QWindow;

namespace orvel::host {

class PresenceSource;

// A screen the overlay covers: its geometry on the desktop, and the screen itself where it is a real one.
struct OverlayScreen {
    QRect geometry;
    QPointer<QScreen> screen;
};

// The connected screens, in the system's order (the primary first).
class OverlayScreenProvider {
public:
    virtual ~OverlayScreenProvider() = default;
    virtual QList<OverlayScreen> screens() const = 0;
    // Called on the main thread when a screen comes, goes or changes its geometry.
    virtual void setOnChanged(std::function<void()> onChanged) = 0;
};

// Whether the screen is locked.
class OverlayScreenLock {
public:
    virtual ~OverlayScreenLock() = default;
    virtual bool isLocked() const = 0;
    // Called on the main thread when the screen is locked or unlocked.
    virtual void setOnChanged(std::function<void()> onChanged) = 0;
};

// What the window manager is told beyond Qt's flags: overlay windows belong on every virtual desktop and
// in no taskbar, and the window the user was in gets the focus back when the overlay closes.
class OverlayWindowing {
public:
    virtual ~OverlayWindowing() = default;
    // Before the window is first shown.
    virtual void prepare(QWindow& window) = 0;
    // Once more after it is mapped, where the window manager only listens then.
    virtual void shown(QWindow& window) = 0;
    // Notes the active window as the overlay comes up.
    virtual void rememberActive() = 0;
    // Makes the noted window active again, if it still exists and is not one of ours.
    virtual void restoreActive() = 0;
};

// Everything the overlay needs of the desktop.
struct OverlayDesktop {
    std::unique_ptr<OverlayScreenProvider> screens;
    std::unique_ptr<OverlayScreenLock> lock;
    std::unique_ptr<OverlayWindowing> windowing;
};

// Qt's screens.
std::unique_ptr<OverlayScreenProvider> systemOverlayScreens();
// The lock as the presence source hears it.
std::unique_ptr<OverlayScreenLock> presenceScreenLock(std::unique_ptr<PresenceSource> presence);
// Never locked.
std::unique_ptr<OverlayScreenLock> nullScreenLock();
// EWMH hints and _NET_ACTIVE_WINDOW on the X server Qt draws on; the null one where Qt draws elsewhere.
std::unique_ptr<OverlayWindowing> x11OverlayWindowing();
// Leaves placement to Qt's flags and the focus to the compositor (a Wayland session).
std::unique_ptr<OverlayWindowing> nullOverlayWindowing();

} // namespace orvel::host
