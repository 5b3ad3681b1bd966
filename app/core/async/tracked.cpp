#include "app/core/async/tracked.h"

#include "app/core/async/detached.h"

#include <QPointer>

namespace orvel {

namespace {

QCoro::Task<void> counted(QCoro::Task<void> inner, QPointer<QObject> owner, int* running) {
    try {
        co_await std::move(inner);
    } catch (...) {
        if (owner) --*running;
        throw;
    }
    if (owner) --*running;
}

} // namespace

void runTracked(QObject* owner, int& running, QCoro::Task<void> task, QString what) {
    ++running;
    runDetached(counted(std::move(task), QPointer<QObject>(owner), &running), std::move(what));
}

} // namespace orvel
