#include "app/core/platform/nudge_notifications_channel.h"

#include "app/core/platform/channel_calls.h"
#include "app/core/platform/platform_log.h"
#include "app/core/time/local_day.h"

#include <utility>

namespace orvel {

using engine::ChannelValue;
using engine::MethodReply;
namespace nudges = protocol::nudges;

NudgeNotificationsChannel::NudgeNotificationsChannel(engine::BinaryMessenger& messenger)
    : channel_(messenger, nudges::channelName()) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        if (call.method == nudges::onTap && call.arguments.kind() == ChannelValue::Kind::String)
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
    return platform::askFlag(channel_, nudges::isPermitted.toString());
}

QCoro::Task<bool> NudgeNotificationsChannel::requestPermission() const {
    return platform::askFlag(channel_, nudges::requestPermission.toString());
}

QCoro::Task<void> NudgeNotificationsChannel::startListening() const {
    return platform::tell(channel_, nudges::listening.toString());
}

namespace {
QCoro::Task<bool> postTo(engine::MethodChannel channel, ChannelValue arguments, QString id,
                         std::shared_ptr<QSet<QString>> warned) {
    const MethodReply reply = co_await channel.call(nudges::post.toString(), std::move(arguments));
    switch (reply.kind) {
    case MethodReply::Kind::Success:
        co_return platform::flagOrFalse(reply.value);
    case MethodReply::Kind::Error:
        // Offered again at every check while due, so one line per nudge and day is enough.
        if (!warned->contains(id)) {
            warned->insert(id);
            qCWarning(lcPlatform).noquote()
                << "The desktop refused the nudge" << id << "with" << reply.error.code << reply.error.message;
        }
        co_return false;
    case MethodReply::Kind::NotImplemented:
        co_return false;
    }
    co_return false;
}
} // namespace

QCoro::Task<bool> NudgeNotificationsChannel::post(const Nudge& nudge) const {
    const QString id = notificationId(nudge);
    return postTo(channel_,
                  nudges::encodeNotification({id, nudge.title, nudge.body, nudge.target.toPayload()}), id,
                  refusedPosts_);
}

QCoro::Task<bool> NudgeNotificationsChannel::notify(const QString& title, const QString& body) const {
    return platform::askFlag(channel_, nudges::post.toString(),
                             nudges::encodeNotification({awayPromptId, title, body, std::nullopt}));
}

QCoro::Task<void> NudgeNotificationsChannel::withdraw() const {
    return platform::tell(channel_, nudges::withdraw.toString(), nudges::encodeWithdraw(awayPromptId));
}

} // namespace orvel
