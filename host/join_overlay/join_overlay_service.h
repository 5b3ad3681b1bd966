#pragma once

#include "host/join_overlay/overlay_screens.h"
#include "host/service/channel_service.h"

#include <memory>

namespace orvel::host {

// The "join_overlay" channel's host end: the library's cards go to the screens, and the user's choices
// come back as "onJoin", "onSkip", "onDismiss" and "onRecordToggle".
class JoinOverlayService final : public ChannelService {
public:
    JoinOverlayService(const ServiceContext& context, std::unique_ptr<OverlayScreens> screens);
    ~JoinOverlayService() override;

private:
    std::unique_ptr<OverlayScreens> screens_;
};

} // namespace orvel::host
