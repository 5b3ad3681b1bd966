#include "host/activity/activity_source.h"

namespace orvel::host {

namespace {
class NullActivitySource final : public ActivitySource {
public:
    bool isTrusted() override { return false; }
    bool requestAccess() override { return false; }
    QCoro::Task<std::optional<protocol::activity::Reading>> read() override { co_return std::nullopt; }
};
} // namespace

std::unique_ptr<ActivitySource> nullActivitySource() {
    return std::make_unique<NullActivitySource>();
}

} // namespace orvel::host
