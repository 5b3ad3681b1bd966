#pragma once

#include "host/presence/presence_source.h"
#include "host/service/channel_service.h"

#include <QPointer>
#include <QWindow>
#include <memory>

namespace orvel::host {

// The "presence" channel's host end: idle time and lock state on request, attention for the main window,
// and "onScreenLockChanged" on every lock change.
class PresenceService final : public ChannelService {
public:
    PresenceService(const ServiceContext& context, std::unique_ptr<PresenceSource> source);
    ~PresenceService() override;

private:
    std::unique_ptr<PresenceSource> source_;
    QPointer<QWindow> window_;
};

} // namespace orvel::host
