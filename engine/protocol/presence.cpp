#include "engine/protocol/presence.h"

#include "engine/protocol/payload.h"

namespace orvel::protocol::presence {

using engine::ChannelValue;

ChannelValue encodePresence(const std::optional<Presence>& presence) {
    if (!presence) return {};
    return MapBuilder().put(u"idleSeconds", presence->idleSeconds).put(u"locked", presence->locked).build();
}

std::optional<Presence> decodePresence(const ChannelValue& answer) {
    if (answer.isNull()) return std::nullopt;
    const ChannelValue idleSeconds = answer.value(u"idleSeconds");
    if (!idleSeconds.isNumber()) return std::nullopt;
    return Presence{idleSeconds.toDouble(), isTrue(answer.value(u"locked"))};
}

} // namespace orvel::protocol::presence
