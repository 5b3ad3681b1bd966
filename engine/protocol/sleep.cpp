#include "engine/protocol/sleep.h"

namespace orvel::protocol::sleep {

using engine::ChannelValue;

ChannelValue encodeLastSleep(std::optional<std::int64_t> millisSinceEpoch) {
    if (!millisSinceEpoch) return {};
    return ChannelValue::integer(*millisSinceEpoch);
}

std::optional<std::int64_t> decodeLastSleep(const ChannelValue& answer) {
    if (answer.isNull()) return std::nullopt;
    return answer.toInt();
}

} // namespace orvel::protocol::sleep
