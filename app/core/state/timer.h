#pragma once

#include "app/core/state/clock.h"

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

namespace orvel {

// A one-shot or periodic timer on the clock in use (clock.h): the Qt event loop under the system clock,
// the test clock's moves when a test installs one. Destroying or cancelling it stops it, also from inside
// its own callback. Keep timers as members of the object whose `this` they capture, so they end with it.
//
//   tick_ = Timer::periodic(1s, [this] { emit tick(); });
//   rollover_ = Timer::at(tomorrowMidnight, [this] { refresh(); });
class Timer {
public:
    Timer() = default;
    ~Timer();
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Fires once after `delay` of the clock.
    [[nodiscard]] static Timer singleShot(std::chrono::milliseconds delay, std::function<void()> fire);
    // Fires every `interval` until cancelled.
    [[nodiscard]] static Timer periodic(std::chrono::milliseconds interval, std::function<void()> tick);
    // Fires once when the clock reads `when` or later. It looks at the wall clock at least once a minute,
    // so a system sleep or a clock change cannot make it fire long after the instant.
    [[nodiscard]] static Timer at(const QDateTime& when, std::function<void()> fire);

    void cancel();
    // Armed and not yet fired (a periodic timer stays active until cancelled).
    bool isActive() const;

    struct State;

private:
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

} // namespace orvel
