#include "host/companion/companion_service.h"

#include "engine/protocol/companion.h"

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcCompanion, "orvel.companion", QtInfoMsg)
} // namespace

namespace contract = protocol::companion;
using engine::ChannelValue;

CompanionService::CompanionService(const ServiceContext& context, std::unique_ptr<CompanionMenu> menu)
    : ChannelService(context.messenger, contract::channelName(), lcCompanion()), menu_(std::move(menu)) {
    answer(contract::ready, [this](const ChannelValue&) {
        menu_->ready();
        return ChannelValue();
    });
    answer(contract::update, [this](const ChannelValue& snapshot) {
        menu_->update(snapshot);
        return ChannelValue();
    });
    answer(contract::captureClosed, [this](const ChannelValue&) {
        menu_->captureClosed();
        return ChannelValue();
    });
}

} // namespace orvel::host
