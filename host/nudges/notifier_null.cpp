#include "host/nudges/notifier.h"

namespace orvel::host {

namespace {
class NullNotifier final : public Notifier {
public:
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<bool> post(protocol::nudges::Notification) override { co_return false; }
    void withdraw(const QString&) override {}
    void setOnClick(std::function<void(const std::optional<QString>&)>) override {}
};
} // namespace

std::unique_ptr<Notifier> nullNotifier() {
    return std::make_unique<NullNotifier>();
}

} // namespace orvel::host
