#include "app/core/platform/nudge_notifications_channel.h"

#include "app/core/platform/channel_calls.h"
#include "app/core/time/local_day.h"

#include <utility>

namespace orvel {

using engine::ChannelValue;
using engine::MethodReply;

NudgeNotificationsChannel::NudgeNotificationsChannel(engine::BinaryMessenger& messenger)
    : channel_(messenger, engine::channelName(u"nudges")) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        if (call.method == u"onTap" && call.arguments.kind() == ChannelValue::Kind::String)
            taps_.add(NudgeTarget::fromPayload(call.arguments.toString()));
        result.success();
    });
}

NudgeNotificationsChannel::~NudgeNotificationsChannel() {
    dispose();
}

void NudgeNotificationsChannel::dispose() {
    if (std::exchange(disposed_, true)) return;
    channel_.clearMethodCallHandler();
    taps_.close();
}

QString NudgeNotificationsChannel::notificationId(const Nudge& nudge) {
    const QDate date = localDate(nudge.day);
    const QTime time = localTimeOfDay(nudge.day);
    const QString dayText =
        QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(), date.month(), date.day(),
                          time.hour(), time.minute(), time.second(), time.msec());
    return nudgeKindName(nudge.kind) + QLatin1Char('|') + nudge.key + QLatin1Char('|') + dayText;
}

QCoro::Task<bool> NudgeNotificationsChannel::isPermitted() const {
    return platform::askFlag(channel_, QStringLiteral("isPermitted"));
}

QCoro::Task<bool> NudgeNotificationsChannel::requestPermission() const {
    return platform::askFlag(channel_, QStringLiteral("requestPermission"));
}

QCoro::Task<void> NudgeNotificationsChannel::startListening() const {
    return platform::tell(channel_, QStringLiteral("listening"));
}

namespace {
QCoro::Task<bool> postTo(engine::MethodChannel channel, ChannelValue arguments) {
    const MethodReply reply = co_await channel.call(QStringLiteral("post"), std::move(arguments));
    switch (reply.kind) {
    case MethodReply::Kind::Success:
        co_return platform::flagOrFalse(reply.value);
    case MethodReply::Kind::Error:
        co_return true;
    case MethodReply::Kind::NotImplemented:
        co_return false;
    }
    co_return false;
}
} // namespace

QCoro::Task<bool> NudgeNotificationsChannel::post(const Nudge& nudge) const {
    return postTo(channel_, engine::mapOf({{QStringLiteral("id"), notificationId(nudge)},
                                           {QStringLiteral("title"), nudge.title},
                                           {QStringLiteral("body"), nudge.body},
                                           {QStringLiteral("payload"), nudge.target.toPayload()}}));
}

QCoro::Task<bool> NudgeNotificationsChannel::notify(const QString& title, const QString& body) const {
    return platform::askFlag(channel_, QStringLiteral("post"),
                             engine::mapOf({{QStringLiteral("id"), awayPromptId},
                                            {QStringLiteral("title"), title},
                                            {QStringLiteral("body"), body},
                                            {QStringLiteral("payload"), nullptr}}));
}

QCoro::Task<void> NudgeNotificationsChannel::withdraw() const {
    return platform::tell(channel_, QStringLiteral("withdraw"),
                          engine::mapOf({{QStringLiteral("id"), awayPromptId}}));
}

} // namespace orvel
