#include "app/core/platform/presence_monitor.h"

#include "app/core/platform/channel_calls.h"
#include "engine/protocol/presence.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace orvel {

namespace presence = protocol::presence;

PresenceMonitor::PresenceMonitor(engine::BinaryMessenger& messenger)
    : channel_(messenger, presence::channelName()) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        if (call.method == presence::onScreenLockChanged) changes_.add(Event{});
        result.success();
    });
}

PresenceMonitor::~PresenceMonitor() {
    dispose();
}

void PresenceMonitor::dispose() {
    if (std::exchange(disposed_, true)) return;
    channel_.clearMethodCallHandler();
    changes_.close();
}

namespace {
QCoro::Task<std::optional<PresenceSample>> sampleFrom(engine::MethodChannel channel) {
    const auto answer = co_await platform::answerOrNone(channel, presence::getPresence.toString());
    if (!answer) co_return std::nullopt;
    const auto reading = presence::decodePresence(*answer);
    if (!reading) co_return std::nullopt;
    const double millis = reading->idleSeconds * 1000;
    // Rounding a value that no duration can hold would be undefined; it fails the call instead.
    if (!std::isfinite(millis) || std::abs(millis) >= 9.2e18)
        throw std::out_of_range("The idle time is not a representable duration");
    co_return PresenceSample{std::chrono::milliseconds(std::llround(millis)), reading->locked};
}
} // namespace

QCoro::Task<std::optional<PresenceSample>> PresenceMonitor::sample() const {
    return sampleFrom(channel_);
}

QCoro::Task<bool> PresenceMonitor::callAttention() const {
    return platform::askFlag(channel_, presence::callAttention.toString());
}

} // namespace orvel
