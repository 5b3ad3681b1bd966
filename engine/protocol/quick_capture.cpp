#include "engine/protocol/quick_capture.h"

#include "engine/protocol/payload.h"

namespace orvel::protocol::quick_capture {

using engine::ChannelValue;

ChannelValue encodeCapturePayload(const CapturePayload& payload) {
    return MapBuilder()
        .put(u"willRestorePrevious", payload.willRestorePrevious)
        .putIf(u"browserUrl", payload.browserUrl)
        .putIf(u"browserTitle", payload.browserTitle)
        .putIf(u"browserBundleId", payload.browserBundleId)
        .putIf(u"browserCaptureDenied", payload.browserCaptureDenied ? std::optional(true) : std::nullopt)
        .build();
}

CapturePayload decodeCapturePayload(const ChannelValue& payload) {
    CapturePayload decoded;
    if (payload.kind() != ChannelValue::Kind::Map) {
        decoded.willRestorePrevious = isTrue(payload);
        return decoded;
    }
    decoded.willRestorePrevious = isTrue(payload.value(u"willRestorePrevious"));
    decoded.browserUrl = textIfText(payload.value(u"browserUrl"));
    decoded.browserTitle = textIfText(payload.value(u"browserTitle"));
    decoded.browserBundleId = textIfText(payload.value(u"browserBundleId"));
    decoded.browserCaptureDenied = isTrue(payload.value(u"browserCaptureDenied"));
    return decoded;
}

} // namespace orvel::protocol::quick_capture
