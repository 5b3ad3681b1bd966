#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvel {

// A result that any number of coroutines can co_await, before or after it arrives; each gets a copy of
// the value or the rethrown error. Copies share one state; the first resolve or reject wins.
// Use it for work that many callers wait on but that must run once (opening something, a first load):
//
//   SharedFuture<Db*> opened = SharedFuture<Db*>::fromTask(open());
//   Db* db = co_await opened;          // from as many coroutines as like
template <typename T = void> class SharedFuture {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        bool done = false;
    };

public:
    SharedFuture() : state_(std::make_shared<State>()) {}

    // A future settled by the task's result; the task runs on its own (it need not be awaited elsewhere).
    static SharedFuture fromTask(QCoro::Task<T> task) {
        SharedFuture future;
        settleFrom(std::move(task), future);
        return future;
    }

    bool isReady() const { return state_->done; }
    bool hasError() const { return bool(state_->error); }

    void resolve() requires std::is_void_v<T> { settle(std::monostate{}, nullptr); }
    template <typename U = T>
    requires(!std::is_void_v<T> && std::is_convertible_v<U, T>) void resolve(U&& value) {
        settle(Stored(std::forward<U>(value)), nullptr);
    }
    void reject(std::exception_ptr error) { settle(std::nullopt, std::move(error)); }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() const {
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    static QCoro::Task<void> settleFrom(QCoro::Task<T> task, SharedFuture future) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                future.resolve();
            } else {
                future.resolve(co_await std::move(task));
            }
        } catch (...) {
            future.reject(std::current_exception());
        }
    }

    void settle(std::optional<Stored> value, std::exception_ptr error) {
        if (state_->done) return;
        state_->done = true;
        state_->value = std::move(value);
        state_->error = std::move(error);
        // Resumed waiters may drop every other copy; keep the state alive until all have run.
        const auto keep = state_;
        const auto waiters = std::exchange(keep->waiters, {});
        for (auto waiter : waiters)
            waiter.resume();
    }

    std::shared_ptr<State> state_;
};

} // namespace orvel
