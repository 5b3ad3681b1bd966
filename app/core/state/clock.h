#pragma once

#include <QDateTime>

namespace orvel {

// The replaceable clock: one process-wide source of the current time. The system clock unless a test
// installs its own.
class Clock {
public:
    virtual ~Clock() = default;
    // The current instant, as a local date and time.
    virtual QDateTime now() const = 0;
};

// The clock in use.
const Clock& clock();
// Shorthand for clock().now().
inline QDateTime clockNow() { return clock().now(); }

// Installs a clock (nullptr restores the system clock). The caller keeps ownership.
void setClock(const Clock* clock);

} // namespace orvel
