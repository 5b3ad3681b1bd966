#include "host/join_overlay/overlay_screens.h"

namespace orvel::host {

namespace {
class NullOverlayScreens final : public OverlayScreens {
public:
    void show(const protocol::join_overlay::Cards&) override {}
    void append(const protocol::join_overlay::Cards&) override {}
    void removeCard(const QString&) override {}
    void dismiss() override {}
    void showError(const QString&, const QString&) override {}
    void setRecording(const QString&, bool) override {}
    void setActions(Actions) override {}
};
} // namespace

std::unique_ptr<OverlayScreens> nullOverlayScreens() {
    return std::make_unique<NullOverlayScreens>();
}

} // namespace orvel::host
