#include "app/core/async/detached.h"

#include "app/core/async/exception_message.h"
#include "engine/completion.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcAsync, "orvel.async")
} // namespace

namespace {
QCoro::Task<void> reportFailure(QCoro::Task<void> task, QString what) {
    try {
        co_await std::move(task);
    } catch (...) {
        qCWarning(lcAsync).noquote() << what << "failed:" << exceptionDetails(std::current_exception());
    }
}
} // namespace

void runDetached(QCoro::Task<void> task, QString what) {
    reportFailure(std::move(task), std::move(what));
}

QCoro::Task<void> nextEventLoopTurn() {
    engine::Completion<bool> done;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done]() mutable { done.resolve(true); }, Qt::QueuedConnection);
    co_await done;
}

} // namespace orvel
