#pragma once

#include "host/nudges/notifier.h"
#include "host/service/channel_service.h"

#include <QString>
#include <memory>
#include <optional>

namespace orvel::host {

// The "nudges" channel's host end. A tap that comes before the library listens is kept, the latest one,
// and sent when it does.
class NudgesService final : public ChannelService {
public:
    NudgesService(const ServiceContext& context, std::unique_ptr<Notifier> notifier);
    ~NudgesService() override;

private:
    void tapped(const QString& payload);

    std::unique_ptr<Notifier> notifier_;
    bool listening_ = false;
    std::optional<QString> keptTap_;
};

} // namespace orvel::host
