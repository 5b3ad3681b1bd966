#pragma once

#include "host/nudges/notifier.h"
#include "host/service/channel_service.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace orvel::host {

// The "nudges" channel's host end. A click brings the main window forward, then sends the notification's
// payload to the library; one that comes before the library listens is kept, the latest one, and sent when
// it does. A notification without payload is only brought forward.
class NudgesService final : public ChannelService {
public:
    NudgesService(const ServiceContext& context, std::unique_ptr<Notifier> notifier);
    ~NudgesService() override;

private:
    QCoro::Task<engine::ChannelValue> availability();
    QCoro::Task<engine::ChannelValue> post(engine::ChannelValue arguments);
    void clicked(const std::optional<QString>& payload);

    std::unique_ptr<Notifier> notifier_;
    std::function<void()> bringForward_;
    bool listening_ = false;
    std::optional<QString> keptTap_;
};

} // namespace orvel::host
