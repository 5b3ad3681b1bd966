#pragma once

// The "presence" channel: how long the user has been idle, whether the screen is locked, and asking for
// the user's attention.

#include "engine/method_channel.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orvel::protocol::presence {

inline constexpr QStringView name = u"presence";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host.
inline constexpr QStringView getPresence = u"getPresence";     // → a presence map or null
inline constexpr QStringView callAttention = u"callAttention"; // → boolean: attention was asked for
inline constexpr std::array libraryCalls{getPresence, callAttention};
// Host to library: the lock state changed (the argument is not read); answered with nothing.
inline constexpr QStringView onScreenLockChanged = u"onScreenLockChanged";
inline constexpr std::array hostCalls{onScreenLockChanged};

struct Presence {
    double idleSeconds = 0; // since the user's last input, fractional
    bool locked = false;

    bool operator==(const Presence&) const = default;
};

engine::ChannelValue encodePresence(const std::optional<Presence>& presence);
// None for null and when "idleSeconds" is not a number; "locked" is true only for the boolean true.
// An answer that is neither null nor a map is a type error.
std::optional<Presence> decodePresence(const engine::ChannelValue& answer);

} // namespace orvel::protocol::presence
