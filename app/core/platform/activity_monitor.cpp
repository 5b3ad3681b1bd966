#include "app/core/platform/activity_monitor.h"

#include "app/core/platform/channel_calls.h"

namespace orvel {

namespace activity = protocol::activity;

ActivityMonitor::ActivityMonitor(engine::BinaryMessenger& messenger)
    : channel_(messenger, activity::channelName()) {}

QCoro::Task<bool> ActivityMonitor::isTrusted() const {
    return platform::askFlag(channel_, activity::isTrusted.toString());
}

QCoro::Task<bool> ActivityMonitor::requestAccess() const {
    return platform::askFlag(channel_, activity::requestAccess.toString());
}

namespace {
QCoro::Task<std::optional<ActivityReading>> readFrom(engine::MethodChannel channel) {
    const auto answer = co_await platform::answerOrNone(channel, activity::read.toString());
    if (!answer) co_return std::nullopt;
    co_return activity::decodeReading(*answer);
}
} // namespace

QCoro::Task<std::optional<ActivityReading>> ActivityMonitor::read() const {
    return readFrom(channel_);
}

} // namespace orvel
