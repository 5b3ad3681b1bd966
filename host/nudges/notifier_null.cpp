#include "host/nudges/notifier.h"

namespace orvel::host {

namespace {
class NullNotifier final : public Notifier {
public:
    bool isPermitted() override { return false; }
    bool requestPermission() override { return false; }
    bool post(const protocol::nudges::Notification&) override { return false; }
    void withdraw(const QString&) override {}
    void setOnTap(std::function<void(const QString&)>) override {}
};
} // namespace

std::unique_ptr<Notifier> nullNotifier() {
    return std::make_unique<NullNotifier>();
}

} // namespace orvel::host
