#pragma once

#include "host/quick_capture/global_hotkey.h"
#include "host/service/channel_service.h"

#include <memory>

namespace orvel::host {

// The "quick_capture" channel's host end: every press goes to the library as "hotkeyPressed".
class QuickCaptureService final : public ChannelService {
public:
    QuickCaptureService(const ServiceContext& context, std::unique_ptr<GlobalHotkey> hotkey);
    ~QuickCaptureService() override;

private:
    std::unique_ptr<GlobalHotkey> hotkey_;
};

} // namespace orvel::host
