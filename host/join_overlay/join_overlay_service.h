#pragma once

#include "host/join_overlay/join_overlay_model.h"
#include "host/join_overlay/join_overlay_windows.h"
#include "host/join_overlay/overlay_desktop.h"
#include "host/service/channel_service.h"

#include <chrono>
#include <memory>

namespace orvel::host {

// The "join_overlay" channel's host end: the library's cards go into the model and up on every screen, and
// the user's choices go back as "onJoin", "onSkip", "onDismiss" and "onRecordToggle".
//
// Only the library closes the overlay, with "dismiss". So that a library that does not answer never leaves
// every screen covered and the keys taken, the overlay closes itself 2 s after the user asked to dismiss
// it without an answer, and at once when the user asks a second time.
class JoinOverlayService final : public ChannelService {
public:
    static constexpr std::chrono::milliseconds dismissAnswerLimit{2000};

    JoinOverlayService(const ServiceContext& context, OverlayDesktop desktop);
    ~JoinOverlayService() override;

    JoinOverlayModel& model() { return *model_; }
    JoinOverlayWindows& windows() { return *windows_; }

private:
    void askToDismiss();
    void close();

    const HostClock& clock_;
    OverlayDesktop desktop_;
    std::unique_ptr<JoinOverlayModel> model_;
    std::unique_ptr<JoinOverlayWindows> windows_;
    // A dismissal the user asked for and the library has not answered; counted, so an old wait that
    // comes due after a newer overlay came up leaves it alone.
    bool dismissAsked_ = false;
    int dismissAsk_ = 0;
};

// The overlay on this desktop: Qt's screens, the lock as the presence source hears it, and the X server's
// window manager where Qt draws on one.
OverlayDesktop linuxOverlayDesktop();

} // namespace orvel::host
