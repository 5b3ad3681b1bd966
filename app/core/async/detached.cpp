#include "app/core/async/detached.h"

#include "app/core/async/exception_message.h"
#include "engine/completion.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcAsync, "orvel.async")
} // namespace

namespace {

// What runs detached, and the loops waiting for it to end. A task may be started and end on any thread
// with an event loop, hence the lock.
class DetachedWork {
public:
    static DetachedWork& instance() {
        // Never destroyed: a frame freed while the process takes down its static data still unregisters.
        static auto* work = new DetachedWork;
        return *work;
    }

    quint64 add(const QString& what) {
        const std::lock_guard lock(mutex_);
        const quint64 id = ++lastId_;
        running_.emplace(id, what);
        return id;
    }

    void remove(quint64 id) {
        const std::lock_guard lock(mutex_);
        running_.erase(id);
        if (!running_.empty()) return;
        // Queued, so a loop on another thread (or one not running yet) is told on its own thread; told under
        // the lock, which its waiter takes before the loop goes.
        for (QEventLoop* loop : std::exchange(waiters_, {}))
            QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    }

    QStringList names() const {
        const std::lock_guard lock(mutex_);
        QStringList names;
        for (const auto& [id, what] : running_)
            names.append(what);
        return names;
    }

    bool empty() const {
        const std::lock_guard lock(mutex_);
        return running_.empty();
    }

    // Has the loop quit once nothing runs; false when nothing runs now, and the loop is not to be entered.
    bool wake(QEventLoop* loop) {
        const std::lock_guard lock(mutex_);
        if (running_.empty()) return false;
        waiters_.emplace_back(loop);
        return true;
    }

    void forget(QEventLoop* loop) {
        const std::lock_guard lock(mutex_);
        std::erase(waiters_, loop);
    }

private:
    mutable std::mutex mutex_;
    quint64 lastId_ = 0;
    std::map<quint64, QString> running_;
    std::vector<QEventLoop*> waiters_;
};

// Lives in the detached frame: registered as the task starts, gone when the frame ends.
class Registration {
public:
    explicit Registration(const QString& what) : id_(DetachedWork::instance().add(what)) {}
    ~Registration() { DetachedWork::instance().remove(id_); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    quint64 id_;
};

QCoro::Task<void> reportFailure(QCoro::Task<void> task, QString what) {
    const Registration running(what);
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

QStringList runningDetachedWork() {
    return DetachedWork::instance().names();
}

bool detachedWorkRunning() {
    return !DetachedWork::instance().empty();
}

QStringList waitForDetachedWork(std::chrono::milliseconds limit) {
    DetachedWork& work = DetachedWork::instance();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(limit);
    // Each wake-up is a moment the count fell to none; work started since then is waited for too.
    while (deadline.isActive() && work.wake(&loop)) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        work.forget(&loop);
    }
    return work.names();
}

QCoro::Task<void> nextEventLoopTurn() {
    engine::Completion<bool> done;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done]() mutable { done.resolve(true); }, Qt::QueuedConnection);
    co_await done;
}

} // namespace orvel
