#include "app/core/platform/quick_capture_channel.h"

#include "app/core/platform/channel_calls.h"
#include "engine/protocol/quick_capture.h"

#include <QUrl>
#include <utility>

namespace orvel {

namespace quick_capture = protocol::quick_capture;

namespace {

bool isWebAddress(const std::optional<QString>& value) {
    if (!value) return false;
    const QUrl url(*value, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace

QuickCaptureHotkey QuickCaptureHotkey::fromNative(const engine::ChannelValue& payload) {
    const quick_capture::CapturePayload decoded = quick_capture::decodeCapturePayload(payload);
    QuickCaptureHotkey hotkey;
    hotkey.willRestorePrevious = decoded.willRestorePrevious;
    if (isWebAddress(decoded.browserUrl)) {
        BrowserTab tab{*decoded.browserUrl, std::nullopt};
        if (decoded.browserTitle && !decoded.browserTitle->trimmed().isEmpty())
            tab.title = decoded.browserTitle;
        hotkey.browserTab = std::move(tab);
    }
    hotkey.browserCaptureDenied = decoded.browserCaptureDenied;
    return hotkey;
}

QuickCaptureChannel::QuickCaptureChannel(engine::BinaryMessenger& messenger)
    : channel_(messenger, quick_capture::channelName()) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        // Answer first: the handler's work (opening the palette) is not the native side's business.
        result.success();
        if (call.method != quick_capture::hotkeyPressed) return;
        if (const HotkeyHandler handler = onHotkey_) handler(QuickCaptureHotkey::fromNative(call.arguments));
    });
}

QuickCaptureChannel::~QuickCaptureChannel() {
    dispose();
}

void QuickCaptureChannel::dispose() {
    if (std::exchange(disposed_, true)) return;
    channel_.clearMethodCallHandler();
    onHotkey_ = {};
}

QCoro::Task<bool> QuickCaptureChannel::getRegistrationStatus() const {
    return platform::askFlag(channel_, quick_capture::getRegistrationStatus.toString());
}

QCoro::Task<void> QuickCaptureChannel::captureDidDismiss() const {
    return platform::tell(channel_, quick_capture::captureDidDismiss.toString());
}

} // namespace orvel
