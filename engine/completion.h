#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace orvel::engine {

// A one-shot result that a coroutine can co_await and a callback can fill.
// Copies share one state; the first resolve or reject wins and later ones are ignored.
template <typename T> class Completion {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool done = false;
    };

public:
    Completion() : state_(std::make_shared<State>()) {}

    bool isDone() const { return state_->done; }

    void resolve(T value) {
        if (state_->done) return;
        state_->value = std::move(value);
        finish();
    }
    void reject(std::exception_ptr error) {
        if (state_->done) return;
        state_->error = std::move(error);
        finish();
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        T await_resume() {
            if (state->error) std::rethrow_exception(state->error);
            return std::move(*state->value);
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    void finish() {
        state_->done = true;
        // Keep the state alive while the resumed coroutine runs: it may drop the last copy.
        auto keep = state_;
        if (auto waiter = std::exchange(keep->waiter, {})) waiter.resume();
    }

    std::shared_ptr<State> state_;
};

} // namespace orvel::engine
