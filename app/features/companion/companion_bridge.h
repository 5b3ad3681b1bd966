#pragma once

#include "app/core/platform/companion_channel.h"
#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// The one companion channel client. It outlives the bridge's wiring, so that once the bridge is gone the
// native side still hears "ping" answered false and "run" refused as not ready.
extern const Provider<std::shared_ptr<CompanionChannel>> companionChannelProvider;

// The app side of the panel companion, read once at start-up after the quick-capture controller: it
// attaches the commands, the task search and the capture panel's requests to the channel, pushes every
// snapshot with "update" (the first at once) and then says "ready". Disposing it detaches the three.
extern const Provider<std::shared_ptr<CompanionChannel>> companionBridgeProvider;

} // namespace orvel
