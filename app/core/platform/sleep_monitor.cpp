#include "app/core/platform/sleep_monitor.h"

#include "app/core/platform/channel_calls.h"
#include "engine/protocol/sleep.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace orvel {

SleepMonitor::SleepMonitor(engine::BinaryMessenger& messenger)
    : channel_(messenger, protocol::sleep::channelName()) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        if (call.method == protocol::sleep::onWake) wakes_.add(Event{});
        result.success();
    });
}

SleepMonitor::~SleepMonitor() {
    dispose();
}

void SleepMonitor::dispose() {
    if (std::exchange(disposed_, true)) return;
    channel_.clearMethodCallHandler();
    wakes_.close();
}

namespace {
// The span of instants a date can hold: 100,000,000 days either side of the epoch.
constexpr std::int64_t maxDateMillis = 8'640'000'000'000'000;

QCoro::Task<std::optional<QDateTime>> lastSleepFrom(engine::MethodChannel channel) {
    const auto answer =
        co_await platform::answerOrNone(channel, protocol::sleep::getLastSleepTime.toString());
    if (!answer) co_return std::nullopt;
    const auto last = protocol::sleep::decodeLastSleep(*answer);
    if (!last) co_return std::nullopt;
    const std::int64_t millis = *last;
    if (millis > maxDateMillis || millis < -maxDateMillis)
        throw std::out_of_range("The last sleep time lies outside the range of dates");
    co_return QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
}
} // namespace

QCoro::Task<std::optional<QDateTime>> SleepMonitor::lastSleepTime() const {
    return lastSleepFrom(channel_);
}

} // namespace orvel
