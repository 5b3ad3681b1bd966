#include "host/companion/companion_menu.h"

namespace orvel::host {

namespace {
class NullCompanionMenu final : public CompanionMenu {
public:
    void ready() override {}
    void update(const engine::ChannelValue&) override {}
    void captureClosed() override {}
};
} // namespace

std::unique_ptr<CompanionMenu> nullCompanionMenu() {
    return std::make_unique<NullCompanionMenu>();
}

} // namespace orvel::host
