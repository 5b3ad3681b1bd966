#pragma once

// The "sleep" channel: when the machine last went to sleep, and every wake-up.

#include "engine/method_channel.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace orvel::protocol::sleep {

inline constexpr QStringView name = u"sleep";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host: → integer milliseconds since the epoch, or null when no sleep is known.
inline constexpr QStringView getLastSleepTime = u"getLastSleepTime";
inline constexpr std::array libraryCalls{getLastSleepTime};
// Host to library, without arguments; answered with nothing.
inline constexpr QStringView onWake = u"onWake";
inline constexpr std::array hostCalls{onWake};

engine::ChannelValue encodeLastSleep(std::optional<std::int64_t> millisSinceEpoch);
// None for null; anything but an integer is a type error.
std::optional<std::int64_t> decodeLastSleep(const engine::ChannelValue& answer);

} // namespace orvel::protocol::sleep
