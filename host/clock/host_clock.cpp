#include "host/clock/host_clock.h"

#include <QTimer>

namespace orvel::host {

void HostClock::callAfter(std::chrono::milliseconds delay, QObject* context,
                          std::function<void()> call) const {
    QTimer::singleShot(delay, context, std::move(call));
}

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
