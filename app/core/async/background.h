#pragma once

#include "engine/completion.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace orvel {

// Inside a coroutine, name the lambda before awaiting: GCC 12 destroys the by-value captures of a lambda
// written inside a co_await expression twice.
//     auto work = [path] { return readFile(path); };
//     const QByteArray bytes = co_await runInBackground(std::move(work));
//
// Runs f() on a pool thread and resumes the awaiting coroutine on the UI thread with its result, or
// rethrows its exception there. For file and CPU work that must not hold up the UI; f must not touch
// UI objects.
template <typename F> auto runInBackground(F f) -> QCoro::Task<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    using Stored = std::conditional_t<std::is_void_v<R>, bool, R>;
    engine::Completion<Stored> done;
    QPointer<QObject> home = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([f = std::move(f), done, home]() mutable {
        std::optional<Stored> value;
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<R>) {
                f();
                value = true;
            } else {
                value.emplace(f());
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (!home) return;
        QMetaObject::invokeMethod(
            home.data(),
            [done, value = std::move(value), error]() mutable {
                if (error)
                    done.reject(error);
                else
                    done.resolve(std::move(*value));
            },
            Qt::QueuedConnection);
    });
    if constexpr (std::is_void_v<R>) {
        co_await done;
    } else {
        R result = co_await done;
        co_return result;
    }
}

} // namespace orvel
