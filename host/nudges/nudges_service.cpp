#include "host/nudges/nudges_service.h"

#include <utility>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcNudges, "orvel.nudges", QtInfoMsg)
} // namespace

namespace contract = protocol::nudges;
using engine::ChannelValue;

NudgesService::NudgesService(const ServiceContext& context, std::unique_ptr<Notifier> notifier)
    : ChannelService(context.messenger, contract::channelName(), lcNudges()), notifier_(std::move(notifier)) {
    answer(contract::isPermitted,
           [this](const ChannelValue&) { return ChannelValue(notifier_->isPermitted()); });
    answer(contract::requestPermission,
           [this](const ChannelValue&) { return ChannelValue(notifier_->requestPermission()); });
    answer(contract::listening, [this](const ChannelValue&) {
        listening_ = true;
        if (const auto tap = std::exchange(keptTap_, std::nullopt)) send(contract::onTap, *tap);
        return ChannelValue();
    });
    answer(contract::post, [this](const ChannelValue& arguments) {
        return ChannelValue(notifier_->post(contract::decodeNotification(arguments)));
    });
    answer(contract::withdraw, [this](const ChannelValue& arguments) {
        if (const auto id = contract::decodeWithdraw(arguments)) notifier_->withdraw(*id);
        return ChannelValue();
    });
    notifier_->setOnTap([this](const QString& payload) { tapped(payload); });
}

NudgesService::~NudgesService() {
    notifier_->setOnTap({});
}

void NudgesService::tapped(const QString& payload) {
    if (listening_)
        send(contract::onTap, payload);
    else
        keptTap_ = payload;
}

} // namespace orvel::host
