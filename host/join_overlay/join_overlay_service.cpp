#include "host/join_overlay/join_overlay_service.h"

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcJoinOverlay, "orvel.join_overlay", QtInfoMsg)
} // namespace

namespace contract = protocol::join_overlay;
using engine::ChannelValue;

JoinOverlayService::JoinOverlayService(const ServiceContext& context, std::unique_ptr<OverlayScreens> screens)
    : ChannelService(context.messenger, contract::channelName(), lcJoinOverlay()),
      screens_(std::move(screens)) {
    answer(contract::show, [this](const ChannelValue& arguments) {
        screens_->show(contract::decodeCards(arguments));
        return ChannelValue();
    });
    answer(contract::append, [this](const ChannelValue& arguments) {
        screens_->append(contract::decodeCards(arguments));
        return ChannelValue();
    });
    answer(contract::removeCard, [this](const ChannelValue& arguments) {
        screens_->removeCard(contract::decodeKey(arguments));
        return ChannelValue();
    });
    answer(contract::dismiss, [this](const ChannelValue&) {
        screens_->dismiss();
        return ChannelValue();
    });
    answer(contract::showError, [this](const ChannelValue& arguments) {
        const contract::CardError error = contract::decodeError(arguments);
        screens_->showError(error.key, error.message);
        return ChannelValue();
    });
    answer(contract::setRecording, [this](const ChannelValue& arguments) {
        const contract::CardRecording recording = contract::decodeRecording(arguments);
        screens_->setRecording(recording.key, recording.recording);
        return ChannelValue();
    });
    screens_->setActions({
        .join = [this](const QString& key) { send(contract::onJoin, key); },
        .skip = [this](const QString& key) { send(contract::onSkip, key); },
        .dismiss = [this] { send(contract::onDismiss); },
        .recordToggle =
            [this](const QString& key, bool on) {
                send(contract::onRecordToggle, contract::encodeRecordToggle({key, on}));
            },
    });
}

JoinOverlayService::~JoinOverlayService() {
    screens_->setActions({});
}

} // namespace orvel::host
