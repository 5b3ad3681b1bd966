#pragma once

// How long a suggestion may keep its caller waiting. A model that never answers must not stall the
// palette or the calendar sync, yet the channel call cannot be taken back: the caller stops waiting and
// the late answer goes nowhere.

#include "app/core/async/shared_future.h"
#include "app/core/state/timer.h"

#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

namespace detail {
template <typename T>
QCoro::Task<void> settleWithin(QCoro::Task<T> body, SharedFuture<std::optional<T>> done) {
    try {
        done.resolve(std::optional<T>(co_await std::move(body)));
    } catch (...) {
        done.reject(std::current_exception());
    }
}
} // namespace detail

// The body's result, or none when it has not finished within `budget` of the clock in use (clock.h). The
// body is not cancelled: it runs on, and what it yields or throws after the budget is dropped. Errors
// within the budget pass through.
template <typename T>
QCoro::Task<std::optional<T>> withinBudget(QCoro::Task<T> body, std::chrono::milliseconds budget) {
    SharedFuture<std::optional<T>> done;
    auto timer = std::make_shared<Timer>(
        Timer::singleShot(budget, [done]() mutable { done.resolve(std::optional<T>()); }));
    detail::settleWithin(std::move(body), done);
    std::optional<T> result = co_await done;
    timer->cancel();
    co_return result;
}

} // namespace orvel
