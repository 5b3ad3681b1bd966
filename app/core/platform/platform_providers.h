#pragma once

#include "app/core/platform/activity_monitor.h"
#include "app/core/platform/nudge_notifications_channel.h"
#include "app/core/platform/presence_monitor.h"
#include "app/core/platform/sleep_monitor.h"
#include "app/core/state/provider.h"
#include "engine/binary_messenger.h"

#include <memory>

namespace orvel {

// The library's end of the method channels. Start-up overrides it with the engine's messenger; tests
// with one end of a MessengerPair.
inline const Provider<engine::BinaryMessenger*> binaryMessengerProvider{
    "binaryMessengerProvider", [](Ref&) -> engine::BinaryMessenger* {
        throw StateError(
            "binaryMessengerProvider must be overridden with the engine's messenger before use.");
    }};

inline const Provider<std::shared_ptr<ActivityMonitor>> activityMonitorProvider{
    "activityMonitorProvider",
    [](Ref& ref) { return std::make_shared<ActivityMonitor>(*ref.watch(binaryMessengerProvider)); }};

inline const Provider<std::shared_ptr<PresenceMonitor>> presenceMonitorProvider{
    "presenceMonitorProvider", [](Ref& ref) {
        auto monitor = std::make_shared<PresenceMonitor>(*ref.watch(binaryMessengerProvider));
        ref.onDispose([monitor] { monitor->dispose(); });
        return monitor;
    }};

inline const Provider<std::shared_ptr<SleepMonitor>> sleepMonitorProvider{
    "sleepMonitorProvider", [](Ref& ref) {
        auto monitor = std::make_shared<SleepMonitor>(*ref.watch(binaryMessengerProvider));
        ref.onDispose([monitor] { monitor->dispose(); });
        return monitor;
    }};

// The one notification client: nudges and the away prompt post through it.
inline const Provider<std::shared_ptr<NudgeNotificationsChannel>> nudgeNotificationsChannelProvider{
    "nudgeNotificationsChannelProvider", [](Ref& ref) {
        auto channel = std::make_shared<NudgeNotificationsChannel>(*ref.watch(binaryMessengerProvider));
        ref.onDispose([channel] { channel->dispose(); });
        return channel;
    }};

} // namespace orvel
