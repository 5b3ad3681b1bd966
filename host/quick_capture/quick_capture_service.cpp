#include "host/quick_capture/quick_capture_service.h"

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcQuickCapture, "orvel.quick_capture", QtInfoMsg)
} // namespace

namespace contract = protocol::quick_capture;
using engine::ChannelValue;

QuickCaptureService::QuickCaptureService(const ServiceContext& context, std::unique_ptr<GlobalHotkey> hotkey)
    : ChannelService(context.messenger, contract::channelName(), lcQuickCapture()),
      hotkey_(std::move(hotkey)) {
    answer(contract::getRegistrationStatus,
           [this](const ChannelValue&) { return ChannelValue(hotkey_->isRegistered()); });
    answer(contract::captureDidDismiss, [this](const ChannelValue&) {
        hotkey_->restorePrevious();
        return ChannelValue();
    });
    hotkey_->setOnPressed([this](const contract::CapturePayload& payload) {
        send(contract::hotkeyPressed, contract::encodeCapturePayload(payload));
    });
}

QuickCaptureService::~QuickCaptureService() {
    hotkey_->setOnPressed({});
}

} // namespace orvel::host
