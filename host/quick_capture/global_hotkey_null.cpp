#include "host/quick_capture/global_hotkey.h"

namespace orvel::host {

namespace {
class NullGlobalHotkey final : public GlobalHotkey {
public:
    bool isRegistered() override { return false; }
    void setOnPressed(std::function<void()>) override {}
};

class NullFrontApplication final : public FrontApplication {
public:
    bool notePrevious() override { return false; }
    std::optional<QString> previousApplicationId() override { return std::nullopt; }
    void restorePrevious() override {}
};
} // namespace

std::unique_ptr<GlobalHotkey> nullGlobalHotkey() {
    return std::make_unique<NullGlobalHotkey>();
}

std::unique_ptr<FrontApplication> nullFrontApplication() {
    return std::make_unique<NullFrontApplication>();
}

} // namespace orvel::host
