#pragma once

#include <QDateTime>

namespace orvel::host {

// The host's source of the current time. The host cannot reach the library's clock, and its services
// (the stored sleep time, the companion's tick) are tested with one of their own.
class HostClock {
public:
    virtual ~HostClock() = default;
    virtual QDateTime now() const = 0;
};

// The system's clock, in UTC.
const HostClock& systemClock();

} // namespace orvel::host
