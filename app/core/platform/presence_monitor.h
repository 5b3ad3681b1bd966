#pragma once

#include "app/core/async/stream.h"
#include "engine/method_channel.h"

#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

struct PresenceSample {
    std::chrono::milliseconds idle{0}; // time since the user's last input
    bool locked = false;               // the screen is locked

    bool operator==(const PresenceSample&) const = default;
};

// How long the user has been idle and whether the screen is locked. Lock changes reported by the native
// side are republished on `changes`, which reaches only its current listeners.
class PresenceMonitor {
public:
    explicit PresenceMonitor(engine::BinaryMessenger& messenger);
    ~PresenceMonitor();
    PresenceMonitor(const PresenceMonitor&) = delete;
    PresenceMonitor& operator=(const PresenceMonitor&) = delete;

    // None when the native side refuses or does not answer, or "idleSeconds" is not a number.
    QCoro::Task<std::optional<PresenceSample>> sample() const;
    // True when the native side asked for the user's attention because the main window was not in front.
    QCoro::Task<bool> callAttention() const;

    // One event per lock change; the new state is read with sample().
    Stream<Event> changes() const { return changes_.stream(); }

    // Ends `changes` and stops taking native calls.
    void dispose();

private:
    engine::MethodChannel channel_;
    StreamController<Event> changes_;
    bool disposed_ = false;
};

} // namespace orvel
