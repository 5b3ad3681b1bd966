#include "app/core/state/timer.h"

namespace orvel {

namespace {
// Longest single wait of a deadline timer: monotonic timers stop during a system sleep.
constexpr std::chrono::milliseconds maxDeadlineStep = std::chrono::minutes(1);
} // namespace

struct Timer::State {
    std::unique_ptr<ClockTimer> armed;
    std::function<void()> fire;
    QDateTime deadline;
    bool active = true;
    bool repeat = false;

    static void armDeadline(const std::shared_ptr<State>& state);
    static std::function<void()> callback(const std::shared_ptr<State>& state) {
        return [weak = std::weak_ptr<State>(state)] {
            const auto self = weak.lock();
            if (!self || !self->active) return;
            if (self->deadline.isValid() && clockNow() < self->deadline) {
                armDeadline(self);
                return;
            }
            if (!self->repeat) self->active = false;
            // Held by a copy: the callback may destroy the Timer that owns this state.
            const auto fire = self->fire;
            fire();
        };
    }
};

void Timer::State::armDeadline(const std::shared_ptr<State>& state) {
    const auto remaining =
        std::chrono::milliseconds(std::max<qint64>(0, clockNow().msecsTo(state->deadline)));
    state->armed = clock().arm(std::min(remaining, maxDeadlineStep), false, callback(state));
}

Timer::~Timer() {
    cancel();
}

Timer::Timer(Timer&& other) noexcept : state_(std::move(other.state_)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

Timer Timer::singleShot(std::chrono::milliseconds delay, std::function<void()> fire) {
    auto state = std::make_shared<State>();
    state->fire = std::move(fire);
    state->armed = clock().arm(delay, false, State::callback(state));
    return Timer(std::move(state));
}

Timer Timer::periodic(std::chrono::milliseconds interval, std::function<void()> tick) {
    auto state = std::make_shared<State>();
    state->fire = std::move(tick);
    state->repeat = true;
    state->armed = clock().arm(interval, true, State::callback(state));
    return Timer(std::move(state));
}

Timer Timer::at(const QDateTime& when, std::function<void()> fire) {
    auto state = std::make_shared<State>();
    state->fire = std::move(fire);
    state->deadline = when;
    State::armDeadline(state);
    return Timer(std::move(state));
}

void Timer::cancel() {
    if (!state_) return;
    const auto state = std::exchange(state_, {});
    state->active = false;
    state->armed.reset();
}

bool Timer::isActive() const {
    return state_ && state_->active;
}

} // namespace orvel
