#include "host/presence/presence_service.h"

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcPresence, "orvel.presence", QtInfoMsg)
} // namespace

namespace contract = protocol::presence;

PresenceService::PresenceService(const ServiceContext& context, std::unique_ptr<PresenceSource> source)
    : ChannelService(context.messenger, contract::channelName(), lcPresence()), source_(std::move(source)),
      window_(context.window) {
    answerAsync(contract::getPresence, [this](engine::ChannelValue) -> QCoro::Task<engine::ChannelValue> {
        co_return contract::encodePresence(co_await source_->sample());
    });
    answer(contract::callAttention, [this](const engine::ChannelValue&) {
        return engine::ChannelValue(source_->callAttention(window_));
    });
    source_->setOnLockChanged([this] { send(contract::onScreenLockChanged); });
}

PresenceService::~PresenceService() {
    source_->setOnLockChanged({});
}

} // namespace orvel::host
