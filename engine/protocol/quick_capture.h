#pragma once

// The "quick_capture" channel: presses of the global quick-capture hot key with the front browser tab,
// whether the hot key is registered, and the palette closing.

#include "engine/method_channel.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orvel::protocol::quick_capture {

inline constexpr QStringView name = u"quick_capture";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host.
inline constexpr QStringView getRegistrationStatus = u"getRegistrationStatus"; // → boolean
// The palette closed: the host re-activates the application the user came from. The answer is ignored.
inline constexpr QStringView captureDidDismiss = u"captureDidDismiss";
inline constexpr std::array libraryCalls{getRegistrationStatus, captureDidDismiss};
// Host to library: a capture payload; answered with nothing.
inline constexpr QStringView hotkeyPressed = u"hotkeyPressed";
inline constexpr std::array hostCalls{hotkeyPressed};

// What a hot-key press (or a request to open the capture panel) carries, as sent: the address is not
// checked here.
struct CapturePayload {
    bool willRestorePrevious = false; // the host will bring the previous application back
    std::optional<QString> browserUrl;
    std::optional<QString> browserTitle;
    std::optional<QString> browserBundleId;
    bool browserCaptureDenied = false; // the system refused to let the app read the browser

    bool operator==(const CapturePayload&) const = default;
};

// A map; the browser keys are left out when none, and "browserCaptureDenied" unless it is true.
engine::ChannelValue encodeCapturePayload(const CapturePayload& payload);
// Never fails: a payload that is not a map is a press whose willRestorePrevious is true exactly when the
// payload is the boolean true; texts of another kind are left out; flags are true only for the boolean true.
CapturePayload decodeCapturePayload(const engine::ChannelValue& payload);

} // namespace orvel::protocol::quick_capture
