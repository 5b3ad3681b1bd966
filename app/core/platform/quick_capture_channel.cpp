#include "app/core/platform/quick_capture_channel.h"

#include "app/core/platform/channel_calls.h"

#include <QUrl>
#include <utility>

namespace orvel {

using engine::ChannelValue;

namespace {

bool isWebAddress(const ChannelValue& value) {
    if (value.kind() != ChannelValue::Kind::String) return false;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace

QuickCaptureHotkey QuickCaptureHotkey::fromNative(const ChannelValue& payload) {
    QuickCaptureHotkey hotkey;
    if (payload.kind() != ChannelValue::Kind::Map) {
        hotkey.willRestorePrevious = platform::isTrue(payload);
        return hotkey;
    }
    const ChannelValue url = payload.value(u"browserUrl");
    const ChannelValue title = payload.value(u"browserTitle");
    hotkey.willRestorePrevious = platform::isTrue(payload.value(u"willRestorePrevious"));
    if (isWebAddress(url)) {
        BrowserTab tab{url.toString(), std::nullopt};
        if (title.kind() == ChannelValue::Kind::String && !title.toString().trimmed().isEmpty())
            tab.title = title.toString();
        hotkey.browserTab = std::move(tab);
    }
    hotkey.browserCaptureDenied = platform::isTrue(payload.value(u"browserCaptureDenied"));
    return hotkey;
}

QuickCaptureChannel::QuickCaptureChannel(engine::BinaryMessenger& messenger)
    : channel_(messenger, engine::channelName(u"quick_capture")) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        // Answer first: the handler's work (opening the palette) is not the native side's business.
        result.success();
        if (call.method != u"hotkeyPressed") return;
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
    return platform::askFlag(channel_, QStringLiteral("getRegistrationStatus"));
}

QCoro::Task<void> QuickCaptureChannel::captureDidDismiss() const {
    return platform::tell(channel_, QStringLiteral("captureDidDismiss"));
}

} // namespace orvel
