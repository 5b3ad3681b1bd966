#pragma once

#include "host/decisions/decision_engine.h"
#include "host/local_model/local_model.h"
#include "host/service/channel_service.h"

#include <QDBusConnection>
#include <memory>

namespace orvel::host {

// The "on_device_decisions" channel's host end: "availability" answers at once, even while requests run;
// each "evaluate" runs on its own and answers its call when its engine run ends.
class OnDeviceDecisionsService final : public ChannelService {
public:
    // bus: where logind keeps the machine awake while a request runs (the system bus).
    OnDeviceDecisionsService(const ServiceContext& context, std::shared_ptr<LocalModel> model,
                             QDBusConnection bus);
};

} // namespace orvel::host
