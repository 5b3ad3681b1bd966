#pragma once

#include "app/core/state/clock.h"

#include <cstdint>
#include <map>

namespace orvel {

// A clock that stands still until a test moves it. Moving it fires every timer armed on it that falls
// due on the way, in order of due time, each seeing now() at its own due time. Install it with
// ScopedClock (or setClock) before the code under test arms its timers.
class TestClock final : public Clock {
public:
    explicit TestClock(const QDateTime& start);
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    QDateTime now() const override;
    std::unique_ptr<ClockTimer> arm(std::chrono::milliseconds interval, bool repeat,
                                    std::function<void()> fire) const override;

    // Moves to `to`, firing what falls due up to and including it. Moving back fires nothing.
    void set(const QDateTime& to);
    // Moves on by `by`; advance(0ms) fires timers that are already due.
    void advance(std::chrono::milliseconds by);
    // Timers armed and not yet fired or cancelled.
    int pendingTimers() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace orvel
