#pragma once

#include "host/service/channel_service.h"
#include "host/sleep/sleep_source.h"

#include <memory>

namespace orvel::host {

// The "sleep" channel's host end: the last sleep on request, and "onWake" after every wake-up.
class SleepService final : public ChannelService {
public:
    SleepService(const ServiceContext& context, std::unique_ptr<SleepSource> source);
    ~SleepService() override;

private:
    std::unique_ptr<SleepSource> source_;
};

} // namespace orvel::host
