#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

namespace orvel {

// A timer armed on a clock; destroying it disarms it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
};

// The replaceable clock: one process-wide source of the current time. The system clock unless a test
// installs its own.
class Clock {
public:
    virtual ~Clock() = default;
    // The current instant, as a local date and time.
    virtual QDateTime now() const = 0;

    // Runs `fire` once the clock has moved `interval` on (again every `interval` when `repeat`), on the UI
    // thread. The system clock uses the Qt event loop; a test clock fires as it is moved. Code arms timers
    // through Timer (timer.h), which picks the clock in use.
    virtual std::unique_ptr<ClockTimer> arm(std::chrono::milliseconds interval, bool repeat,
                                            std::function<void()> fire) const;
};

// The clock in use.
const Clock& clock();
// Shorthand for clock().now().
inline QDateTime clockNow() {
    return clock().now();
}

// Installs a clock (nullptr restores the system clock). The caller keeps ownership.
void setClock(const Clock* clock);

// Installs a clock for the life of the scope, then puts back the one before.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* previous_;
};

} // namespace orvel
