#pragma once

// Busy and error state around a coroutine a view model starts. runTracked: the count its busy flag reads
// goes up as the task starts and down when it ends, failed or not, as long as the model lives; like
// runDetached, a failure is written to the debug console under `what`. attempt: the failure comes back as
// a value, so a screen shows it once it knows it still lives, without a try block at every call.

#include <QObject>
#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace orvel {

// `running` is a member of `owner`, touched after the task only while `owner` lives.
void runTracked(QObject* owner, int& running, QCoro::Task<void> task, QString what);

// How an attempted task ended: `error` is null when it succeeded; true when it failed.
struct Failure {
    std::exception_ptr error;
    explicit operator bool() const { return bool(error); }
};

// Awaits the task, setting its value aside, and answers how it ended.
template <typename T> QCoro::Task<Failure> attempt(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        co_return Failure{std::current_exception()};
    }
    co_return Failure{};
}

} // namespace orvel
