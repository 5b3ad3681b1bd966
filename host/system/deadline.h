#pragma once

#include "engine/completion.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace orvel::host {

// The host answers the library on the main thread, and another process or the X server may hang: these
// give up after a time limit and answer none, leaving the late work to finish unseen.

// The task's result, or none once the limit has passed first.
template <typename T>
QCoro::Task<std::optional<T>> within(std::chrono::milliseconds limit, QCoro::Task<T> task) {
    engine::Completion<std::optional<T>> first;
    QTimer::singleShot(limit, QCoreApplication::instance(),
                       [first]() mutable { first.resolve(std::nullopt); });
    auto settle = [](QCoro::Task<T> work, engine::Completion<std::optional<T>> done) -> QCoro::Task<void> {
        try {
            done.resolve(co_await std::move(work));
        } catch (...) {
            done.resolve(std::nullopt);
        }
    };
    // Runs on by itself: a task given up on completes into a result nobody reads.
    settle(std::move(task), first);
    co_return co_await first;
}

// f() on a thread of the pool, resumed on the main thread with its result; none once the limit has passed
// first. f must not touch the main thread's objects.
template <typename F>
QCoro::Task<std::optional<std::invoke_result_t<F&>>> runWithin(std::chrono::milliseconds limit,
                                                               QThreadPool& pool, F f) {
    using R = std::invoke_result_t<F&>;
    engine::Completion<std::optional<R>> first;
    QPointer<QCoreApplication> home = QCoreApplication::instance();
    QTimer::singleShot(limit, home.data(), [first]() mutable { first.resolve(std::nullopt); });
    pool.start([f = std::move(f), first, home]() mutable {
        std::optional<R> value;
        try {
            value.emplace(f());
        } catch (...) {
        }
        if (!home) return;
        QMetaObject::invokeMethod(
            home.data(), [first, value = std::move(value)]() mutable { first.resolve(std::move(value)); },
            Qt::QueuedConnection);
    });
    co_return co_await first;
}

} // namespace orvel::host
