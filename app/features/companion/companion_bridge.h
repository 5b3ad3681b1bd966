#pragma once

#include "app/core/platform/companion_channel.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// The app side of the menu-bar companion: the one companion channel, its command callbacks and the
// snapshots pushed through it. Until the companion's actions and snapshot are built it only creates the
// channel: no callbacks are set, so the native side hears "not_ready" and the library never announces
// that it is ready.
inline const Provider<std::shared_ptr<CompanionChannel>> companionBridgeProvider{
    "companionBridgeProvider", [](Ref& ref) {
        auto channel = std::make_shared<CompanionChannel>(*ref.watch(binaryMessengerProvider));
        ref.onDispose([channel] { channel->dispose(); });
        return channel;
    }};

} // namespace orvel
