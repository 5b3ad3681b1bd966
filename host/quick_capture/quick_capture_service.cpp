#include "host/quick_capture/quick_capture_service.h"

#include "engine/protocol/quick_capture.h"
#include "host/quick_capture/browser_tab.h"

#include <QLoggingCategory>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcQuickCapture, "orvel.quick_capture", QtInfoMsg)
} // namespace

namespace quick_capture_contract = protocol::quick_capture;
using engine::ChannelValue;

QuickCaptureService::QuickCaptureService(const ServiceContext& context, std::unique_ptr<GlobalHotkey> hotkey,
                                         std::unique_ptr<FrontApplication> front)
    : ChannelService(context.messenger, quick_capture_contract::channelName(), lcQuickCapture()),
      hotkey_(std::move(hotkey)), front_(std::move(front)), bringForward_(context.bringForward) {
    answer(quick_capture_contract::getRegistrationStatus,
           [this](const ChannelValue&) { return ChannelValue(hotkey_->isRegistered()); });
    answer(quick_capture_contract::captureDidDismiss, [this](const ChannelValue&) {
        front_->restorePrevious();
        return ChannelValue();
    });
    hotkey_->setOnPressed([this] { open(); });
}

QuickCaptureService::~QuickCaptureService() {
    hotkey_->setOnPressed({});
}

void QuickCaptureService::open() {
    if (openElsewhere_ && openElsewhere_()) return;
    openInMainWindow();
}

void QuickCaptureService::openInMainWindow() {
    // Read while the other application is still in front.
    const bool willRestore = front_->notePrevious();
    const std::optional<QString> application = willRestore ? front_->previousApplicationId() : std::nullopt;
    const BrowserTabCapture tab = captureFrontTab(application);
    if (bringForward_) bringForward_();
    send(quick_capture_contract::hotkeyPressed,
         quick_capture_contract::encodeCapturePayload(capturePayload(willRestore, application, tab)));
}

} // namespace orvel::host
