#include "host/join_overlay/join_overlay_service.h"

#include "host/join_overlay/join_overlay_log.h"
#include "host/presence/presence_source.h"
#include "host/system/desktop_session.h"

namespace orvel::host {

namespace join_overlay_contract = protocol::join_overlay;
using engine::ChannelValue;

JoinOverlayService::JoinOverlayService(const ServiceContext& context, OverlayDesktop desktop)
    : ChannelService(context.messenger, join_overlay_contract::channelName(), lcJoinOverlay()),
      clock_(context.clock), desktop_(std::move(desktop)), model_(std::make_unique<JoinOverlayModel>()),
      windows_(std::make_unique<JoinOverlayWindows>(*model_, desktop_)) {
    answer(join_overlay_contract::show, [this](const ChannelValue& arguments) {
        // A new overlay: whatever the user asked of the one before is over.
        dismissAsked_ = false;
        model_->show(join_overlay_contract::readCards(arguments));
        windows_->raise();
        return ChannelValue();
    });
    answer(join_overlay_contract::append, [this](const ChannelValue& arguments) {
        model_->append(join_overlay_contract::readCards(arguments));
        windows_->raise();
        return ChannelValue();
    });
    answer(join_overlay_contract::removeCard, [this](const ChannelValue& arguments) {
        if (const auto key = join_overlay_contract::readKey(arguments)) model_->removeCard(*key);
        return ChannelValue();
    });
    answer(join_overlay_contract::dismiss, [this](const ChannelValue&) {
        close();
        return ChannelValue();
    });
    answer(join_overlay_contract::showError, [this](const ChannelValue& arguments) {
        if (const auto error = join_overlay_contract::readError(arguments))
            model_->setError(error->message, error->key);
        return ChannelValue();
    });
    answer(join_overlay_contract::setRecording, [this](const ChannelValue& arguments) {
        if (const auto recording = join_overlay_contract::readRecording(arguments))
            model_->setRecording(recording->key, recording->recording);
        return ChannelValue();
    });
    model_->setCallbacks({
        .join = [this](const QString& key) { send(join_overlay_contract::onJoin, key); },
        .skip = [this](const QString& key) { send(join_overlay_contract::onSkip, key); },
        .dismiss = [this] { askToDismiss(); },
        .recordToggle =
            [this](const QString& key, bool on) {
                send(join_overlay_contract::onRecordToggle,
                     join_overlay_contract::encodeRecordToggle({key, on}));
            },
    });
    const auto follow = [this] {
        if (windows_->isRaised()) windows_->sync();
    };
    desktop_.screens->setOnChanged(follow);
    desktop_.lock->setOnChanged(follow);
}

JoinOverlayService::~JoinOverlayService() {
    desktop_.screens->setOnChanged({});
    desktop_.lock->setOnChanged({});
    model_->setCallbacks({});
    windows_.reset();
}

void JoinOverlayService::askToDismiss() {
    if (dismissAsked_) {
        qCInfo(lcJoinOverlay) << "Dismissed twice without an answer from the library: closing the overlay";
        close();
        return;
    }
    send(join_overlay_contract::onDismiss);
    if (!windows_->isRaised()) return;
    dismissAsked_ = true;
    const int ask = ++dismissAsk_;
    clock_.callAfter(dismissAnswerLimit, windows_.get(), [this, ask] {
        if (!dismissAsked_ || ask != dismissAsk_) return;
        qCInfo(lcJoinOverlay) << "The library did not answer the dismissal: closing the overlay";
        close();
    });
}

void JoinOverlayService::close() {
    dismissAsked_ = false;
    model_->clear();
    windows_->close();
}

OverlayDesktop linuxOverlayDesktop() {
    // A presence source of its own, so the lock reaches the overlay without going through the library.
    return {systemOverlayScreens(),
            presenceScreenLock(linuxPresenceSource(
                {QDBusConnection::systemBus(), QDBusConnection::sessionBus(), nullptr, isWaylandSession()})),
            x11OverlayWindowing()};
}

} // namespace orvel::host
