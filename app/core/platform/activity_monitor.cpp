#include "app/core/platform/activity_monitor.h"

#include "app/core/platform/channel_calls.h"

namespace orvel {

using engine::ChannelValue;

ActivityMonitor::ActivityMonitor(engine::BinaryMessenger& messenger)
    : channel_(messenger, engine::channelName(u"activity")) {}

QCoro::Task<bool> ActivityMonitor::isTrusted() const {
    return platform::askFlag(channel_, QStringLiteral("isTrusted"));
}

QCoro::Task<bool> ActivityMonitor::requestAccess() const {
    return platform::askFlag(channel_, QStringLiteral("requestAccess"));
}

namespace {
QCoro::Task<std::optional<ActivityReading>> readFrom(engine::MethodChannel channel) {
    const auto answer = co_await platform::answerOrNone(channel, QStringLiteral("read"));
    if (!answer || answer->isNull()) co_return std::nullopt;
    const ChannelValue app = answer->value(u"app");
    const ChannelValue bundleId = answer->value(u"bundleId");
    using Kind = ChannelValue::Kind;
    if (app.kind() != Kind::String || bundleId.kind() != Kind::String || bundleId.toString().isEmpty())
        co_return std::nullopt;
    co_return ActivityReading{app.toString(), bundleId.toString(),
                              platform::optionalText(answer->value(u"document")),
                              platform::optionalText(answer->value(u"url"))};
}
} // namespace

QCoro::Task<std::optional<ActivityReading>> ActivityMonitor::read() const {
    return readFrom(channel_);
}

} // namespace orvel
