#include "app/core/platform/presence_monitor.h"

#include "app/core/platform/channel_calls.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace orvel {

using engine::ChannelValue;

PresenceMonitor::PresenceMonitor(engine::BinaryMessenger& messenger)
    : channel_(messenger, engine::channelName(u"presence")) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        if (call.method == u"onScreenLockChanged") changes_.add(Event{});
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
    const auto answer = co_await platform::answerOrNone(channel, QStringLiteral("getPresence"));
    if (!answer || answer->isNull()) co_return std::nullopt;
    const ChannelValue idleSeconds = answer->value(u"idleSeconds");
    if (!idleSeconds.isNumber()) co_return std::nullopt;
    const double millis = idleSeconds.toDouble() * 1000;
    // Rounding a value that no duration can hold would be undefined; it fails the call instead.
    if (!std::isfinite(millis) || std::abs(millis) >= 9.2e18)
        throw std::out_of_range("The idle time is not a representable duration");
    co_return PresenceSample{std::chrono::milliseconds(std::llround(millis)),
                             platform::isTrue(answer->value(u"locked"))};
}
} // namespace

QCoro::Task<std::optional<PresenceSample>> PresenceMonitor::sample() const {
    return sampleFrom(channel_);
}

QCoro::Task<bool> PresenceMonitor::callAttention() const {
    return platform::askFlag(channel_, QStringLiteral("callAttention"));
}

} // namespace orvel
