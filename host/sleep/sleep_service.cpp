#include "host/sleep/sleep_service.h"

#include "engine/protocol/sleep.h"

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcSleep, "orvel.sleep", QtInfoMsg)
} // namespace

namespace contract = protocol::sleep;

SleepService::SleepService(const ServiceContext& context, std::unique_ptr<SleepSource> source)
    : ChannelService(context.messenger, contract::channelName(), lcSleep()), source_(std::move(source)) {
    answerAsync(contract::getLastSleepTime,
                [this](engine::ChannelValue) -> QCoro::Task<engine::ChannelValue> {
                    co_return contract::encodeLastSleep(co_await source_->lastSleepMillis());
                });
    source_->setOnWake([this] { send(contract::onWake); });
}

SleepService::~SleepService() {
    source_->setOnWake({});
}

} // namespace orvel::host
