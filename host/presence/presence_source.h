#pragma once

#include "engine/protocol/presence.h"

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace orvel::host {

// How long the user has been idle, whether the screen is locked, and asking for the user's attention.
class PresenceSource {
public:
    virtual ~PresenceSource() = default;
    // None when this desktop cannot tell.
    virtual std::optional<protocol::presence::Presence> sample() = 0;
    // Asks for the user's attention to the window unless it is in front already; true when asked.
    virtual bool callAttention(QWindow* window) = 0;
    // Called on the main thread whenever the screen is locked or unlocked.
    virtual void setOnLockChanged(std::function<void()> onLockChanged) = 0;
};

// Cannot tell idle time or locking, and never asks for attention.
std::unique_ptr<PresenceSource> nullPresenceSource();

} // namespace orvel::host
