#include "app/core/state/clock.h"

namespace orvel {

namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

const SystemClock systemClock;
const Clock* installed = nullptr;
} // namespace

const Clock& clock() { return installed ? *installed : systemClock; }

void setClock(const Clock* clock) { installed = clock; }

} // namespace orvel
