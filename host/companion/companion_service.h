#pragma once

#include "host/companion/companion_menu.h"
#include "host/service/channel_service.h"

#include <memory>

namespace orvel::host {

// The "companion" channel's host end: the library's readiness and snapshots go to the menu.
class CompanionService final : public ChannelService {
public:
    CompanionService(const ServiceContext& context, std::unique_ptr<CompanionMenu> menu);

private:
    std::unique_ptr<CompanionMenu> menu_;
};

} // namespace orvel::host
