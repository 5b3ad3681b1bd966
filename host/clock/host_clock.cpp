#include "host/clock/host_clock.h"

namespace orvel::host {

namespace {
class SystemClock final : public HostClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};
} // namespace

const HostClock& systemClock() {
    static const SystemClock clock;
    return clock;
}

} // namespace orvel::host
