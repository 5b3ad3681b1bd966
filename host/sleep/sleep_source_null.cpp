#include "host/sleep/sleep_source.h"

namespace orvel::host {

namespace {
class NullSleepSource final : public SleepSource {
public:
    QCoro::Task<std::optional<std::int64_t>> lastSleepMillis() override { co_return std::nullopt; }
    void setOnWake(std::function<void()>) override {}
};
} // namespace

std::unique_ptr<SleepSource> nullSleepSource() {
    return std::make_unique<NullSleepSource>();
}

} // namespace orvel::host
