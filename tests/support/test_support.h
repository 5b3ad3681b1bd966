#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace orvel::test {

// Runs the event loop until the condition holds; false when it never did within the time.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets every event already posted be delivered.
inline void drainEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs a coroutine to its end on a nested loop (tests only) and gives back its value or rethrows its
// exception. (QCoro's own waitFor never returns when the task throws.)
template <typename T> T await(QCoro::Task<T>&& task) {
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

} // namespace orvel::test
