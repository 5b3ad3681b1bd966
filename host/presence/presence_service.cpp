#include "host/presence/presence_service.h"

#include "host/presence/presence_log.h"

namespace orvel::host {

namespace presence_contract = protocol::presence;

PresenceService::PresenceService(const ServiceContext& context, std::unique_ptr<PresenceSource> source)
    : ChannelService(context.messenger, presence_contract::channelName(), lcPresence()),
      source_(std::move(source)), window_(context.window) {
    answerAsync(presence_contract::getPresence,
                [this](engine::ChannelValue) -> QCoro::Task<engine::ChannelValue> {
                    co_return presence_contract::encodePresence(co_await source_->sample());
                });
    answer(presence_contract::callAttention, [this](const engine::ChannelValue&) {
        return engine::ChannelValue(source_->callAttention(window_));
    });
    source_->setOnLockChanged([this] { send(presence_contract::onScreenLockChanged); });
}

PresenceService::~PresenceService() {
    source_->setOnLockChanged({});
}

} // namespace orvel::host
