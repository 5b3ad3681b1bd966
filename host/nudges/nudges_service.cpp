#include "host/nudges/nudges_service.h"

#include "engine/method_codec.h"
#include "engine/protocol/payload.h"
#include "host/nudges/nudges_log.h"

#include <utility>

namespace orvel::host {

namespace nudges_contract = protocol::nudges;
using engine::ChannelValue;

namespace {
// The arguments' text at key; none when the arguments are not a map or it is missing or not text.
std::optional<QString> textAt(const ChannelValue& arguments, QStringView key) {
    if (arguments.kind() != ChannelValue::Kind::Map) return std::nullopt;
    return protocol::textIfText(arguments.value(key));
}
} // namespace

NudgesService::NudgesService(const ServiceContext& context, std::unique_ptr<Notifier> notifier)
    : ChannelService(context.messenger, nudges_contract::channelName(), lcNudges()),
      notifier_(std::move(notifier)), bringForward_(context.bringForward) {
    // Nothing asks for a permission here: notifications are allowed wherever a server shows them.
    const auto available = [this](ChannelValue) { return availability(); };
    answerAsync(nudges_contract::isPermitted, available);
    answerAsync(nudges_contract::requestPermission, available);
    answer(nudges_contract::listening, [this](const ChannelValue&) {
        listening_ = true;
        if (const auto tap = std::exchange(keptTap_, std::nullopt)) send(nudges_contract::onTap, *tap);
        return ChannelValue();
    });
    answerAsync(nudges_contract::post, [this](ChannelValue arguments) { return post(std::move(arguments)); });
    answer(nudges_contract::withdraw, [this](const ChannelValue& arguments) {
        const std::optional<QString> id = textAt(arguments, u"id");
        if (!id)
            throw engine::PlatformError(QStringLiteral("bad_args"), QStringLiteral("withdraw needs id"),
                                        arguments);
        notifier_->withdraw(*id);
        return ChannelValue();
    });
    notifier_->setOnClick([this](const std::optional<QString>& payload) { clicked(payload); });
}

NudgesService::~NudgesService() {
    notifier_->setOnClick({});
}

QCoro::Task<ChannelValue> NudgesService::availability() {
    co_return ChannelValue(co_await notifier_->isAvailable());
}

QCoro::Task<ChannelValue> NudgesService::post(ChannelValue arguments) {
    const std::optional<QString> id = textAt(arguments, u"id");
    const std::optional<QString> title = textAt(arguments, u"title");
    const std::optional<QString> body = textAt(arguments, u"body");
    if (!id || !title || !body)
        throw engine::PlatformError(QStringLiteral("bad_args"), QStringLiteral("post needs id/title/body"),
                                    arguments);
    nudges_contract::Notification notification{*id, *title, *body, textAt(arguments, u"payload")};
    co_return ChannelValue(co_await notifier_->post(std::move(notification)));
}

void NudgesService::clicked(const std::optional<QString>& payload) {
    if (bringForward_) bringForward_();
    if (!payload) return;
    if (listening_)
        send(nudges_contract::onTap, *payload);
    else
        keptTap_ = payload;
}

} // namespace orvel::host
