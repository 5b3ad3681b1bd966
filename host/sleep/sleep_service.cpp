#include "host/sleep/sleep_service.h"

#include "engine/protocol/sleep.h"
#include "host/sleep/sleep_log.h"

namespace orvel::host {

namespace sleep_contract = protocol::sleep;

SleepService::SleepService(const ServiceContext& context, std::unique_ptr<SleepSource> source)
    : ChannelService(context.messenger, sleep_contract::channelName(), lcSleep()),
      source_(std::move(source)) {
    answerAsync(sleep_contract::getLastSleepTime,
                [this](engine::ChannelValue) -> QCoro::Task<engine::ChannelValue> {
                    co_return sleep_contract::encodeLastSleep(co_await source_->lastSleepMillis());
                });
    source_->setOnWake([this] { send(sleep_contract::onWake); });
}

SleepService::~SleepService() {
    source_->setOnWake({});
}

} // namespace orvel::host
