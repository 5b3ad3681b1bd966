#include "host/presence/presence_source.h"

namespace orvel::host {

namespace {
class NullPresenceSource final : public PresenceSource {
public:
    QCoro::Task<std::optional<protocol::presence::Presence>> sample() override { co_return std::nullopt; }
    bool callAttention(QWindow*) override { return false; }
    void setOnLockChanged(std::function<void()>) override {}
};
} // namespace

std::unique_ptr<PresenceSource> nullPresenceSource() {
    return std::make_unique<NullPresenceSource>();
}

} // namespace orvel::host
