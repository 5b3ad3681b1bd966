#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>

class QObject;

namespace orvel::host {

// The host's source of the current time. The host cannot reach the library's clock, and its services
// (the stored sleep time, the companion's tick) are tested with one of their own.
class HostClock {
public:
    virtual ~HostClock() = default;
    virtual QDateTime now() const = 0;
    // Calls call once, delay from now, on the main thread, unless context is gone by then. A test clock
    // calls it when its time has moved on that far.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context,
                           std::function<void()> call) const;
};

// The system's clock, in UTC.
const HostClock& systemClock();

} // namespace orvel::host
