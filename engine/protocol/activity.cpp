#include "engine/protocol/activity.h"

#include "engine/protocol/payload.h"

namespace orvel::protocol::activity {

using engine::ChannelValue;

ChannelValue encodeReading(const std::optional<Reading>& reading) {
    if (!reading) return {};
    return MapBuilder()
        .put(u"app", reading->app)
        .put(u"bundleId", reading->bundleId)
        .putIf(u"document", reading->document)
        .putIf(u"url", reading->url)
        .build();
}

std::optional<Reading> decodeReading(const ChannelValue& answer) {
    if (answer.isNull()) return std::nullopt;
    const ChannelValue app = answer.value(u"app");
    const ChannelValue bundleId = answer.value(u"bundleId");
    if (!isText(app) || !isText(bundleId) || bundleId.toString().isEmpty()) return std::nullopt;
    return Reading{app.toString(), bundleId.toString(), optionalText(answer.value(u"document")),
                   optionalText(answer.value(u"url"))};
}

} // namespace orvel::protocol::activity
