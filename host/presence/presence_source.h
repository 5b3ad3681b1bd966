#pragma once

#include "engine/protocol/presence.h"
#include "host/x11/x11_desktop.h"

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWindow;

namespace orvel::host {

// How long the user has been idle, whether the screen is locked, and asking for the user's attention.
class PresenceSource {
public:
    virtual ~PresenceSource() = default;
    // None when this desktop cannot tell.
    virtual QCoro::Task<std::optional<protocol::presence::Presence>> sample() = 0;
    // Asks for the user's attention to the window unless it is in front already; true when asked.
    virtual bool callAttention(QWindow* window) = 0;
    // Called on the main thread whenever the screen is locked or unlocked.
    virtual void setOnLockChanged(std::function<void()> onLockChanged) = 0;
    // The lock as last heard, without asking; false where this desktop cannot tell.
    virtual bool isLocked() const { return false; }
};

// Cannot tell idle time or locking, and never asks for attention.
std::unique_ptr<PresenceSource> nullPresenceSource();

// Where the Linux desktop's answers come from. Buses that are not connected and a null X11 desktop are
// sources that answer nothing.
struct LinuxPresenceSources {
    QDBusConnection system;          // logind's session LockedHint
    QDBusConnection session;         // the screen saver's lock; in a Wayland session, idle time
    std::shared_ptr<X11Desktop> x11; // idle time outside a Wayland session
    bool waylandSession = false;
};

// Idle time from the X server, or in a Wayland session from GNOME's idle monitor, else the screen saver
// service, else 0. Locked from logind's session, else the screen saver service, else never.
std::unique_ptr<PresenceSource> linuxPresenceSource(LinuxPresenceSources sources);

} // namespace orvel::host
