#include "host/quick_capture/global_hotkey.h"

namespace orvel::host {

namespace {
class NullGlobalHotkey final : public GlobalHotkey {
public:
    bool isRegistered() override { return false; }
    void restorePrevious() override {}
    void setOnPressed(std::function<void(const protocol::quick_capture::CapturePayload&)>) override {}
};
} // namespace

std::unique_ptr<GlobalHotkey> nullGlobalHotkey() {
    return std::make_unique<NullGlobalHotkey>();
}

} // namespace orvel::host
