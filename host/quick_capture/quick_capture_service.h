#pragma once

#include "host/quick_capture/global_hotkey.h"
#include "host/service/channel_service.h"

#include <functional>
#include <memory>

namespace orvel::host {

// The "quick_capture" channel's host end, and the one way capture opens from outside the main window: the
// hot key, the tray's item and the command line. Capture opens in the capture panel where that takes it,
// else in the main window: the application in front is noted, the window comes forward and the library
// gets "hotkeyPressed"; its "captureDidDismiss" then gives the noted application the focus back.
class QuickCaptureService final : public ChannelService {
public:
    QuickCaptureService(const ServiceContext& context, std::unique_ptr<GlobalHotkey> hotkey,
                        std::unique_ptr<FrontApplication> front);
    ~QuickCaptureService() override;

    // Asked first on every opening; true when it showed capture elsewhere (the capture panel).
    void setOpenElsewhere(std::function<bool()> openElsewhere) { openElsewhere_ = std::move(openElsewhere); }

    // Opens capture where it goes now.
    void open();
    // Opens capture in the main window.
    void openInMainWindow();

private:
    std::unique_ptr<GlobalHotkey> hotkey_;
    std::unique_ptr<FrontApplication> front_;
    std::function<void()> bringForward_;
    std::function<bool()> openElsewhere_;
};

} // namespace orvel::host
