#include "app/core/timer/timer_controller.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/state/clock.h"

#include <QDebug>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <exception>

using namespace std::chrono_literals;

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcTimer, "orvel.timer")
} // namespace

namespace {

qint64 elapsedSince(const QDateTime& start) {
    return std::max<qint64>(0, start.secsTo(clockNow()));
}

QCoro::Task<void> awaitBoth(QCoro::Task<void> first, QCoro::Task<void> second) {
    // Both run to their end; the first failure is the one reported.
    std::exception_ptr error;
    try {
        co_await std::move(first);
    } catch (...) {
        error = std::current_exception();
    }
    try {
        co_await std::move(second);
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    if (error) std::rethrow_exception(error);
}

QCoro::Task<void> nothingToDo() {
    co_return;
}

} // namespace

TimerController::TimerController(std::shared_ptr<TimerStore> store) : store_(std::move(store)) {}

std::optional<TimerSession> TimerController::build() {
    if (!restoring_) {
        restoring_ = true;
        runDetached(restore(), QStringLiteral("Restoring the running timer"));
    }
    return session_;
}

QCoro::Task<void> TimerController::restore() {
    const auto alive = lifetime();
    const auto store = store_;
    SharedFuture<void> restored = restored_;
    std::optional<TimeEntry> running;
    try {
        running = co_await store->runningEntry();
    } catch (...) {
        // Two running rows, say: the timer stays idle rather than pick one.
        qCWarning(lcTimer).noquote() << "The running time entry could not be restored:"
                                     << exceptionDetails(std::current_exception());
    }
    if (!alive.expired() && running && running->taskId && !session_) adopt(*running);
    restored.resolve();
}

void TimerController::adopt(const TimeEntry& entry) {
    publish(
        TimerSession{*entry.taskId, elapsedSince(entry.startedAt), entry.startedAt, entry.id, ++lastToken_});
    restartTicker();
}

void TimerController::publish(std::optional<TimerSession> session) {
    session_ = std::move(session);
    setState(session_);
}

void TimerController::restartTicker() {
    ticker_ = Timer::periodic(1s, [this] { tick(); });
}

void TimerController::tick() {
    if (!session_) return;
    const qint64 elapsed = elapsedSince(session_->startedAt);
    if (elapsed != session_->elapsedSeconds) publish(session_->copyWith(elapsed));
}

QCoro::Task<void> TimerController::start(QString taskId, std::optional<QDateTime> at) {
    if (session_ && session_->taskId == taskId) {
        co_await stopAt(std::nullopt);
        co_return;
    }
    // The previous session ends now, when the user moves on: a session still waiting for its insert
    // closes that entry at this instant itself once it arrives.
    const QDateTime now = clockNow();
    const std::optional<QString> previousEntry = session_ ? session_->entryId : std::nullopt;
    if (session_ && !previousEntry) unopenedEnds_.insert(session_->token, now);
    const QDateTime startedAt = at.value_or(now);
    const quint64 token = ++lastToken_;
    publish(TimerSession{taskId, 0, startedAt, std::nullopt, token});
    restartTicker();

    QCoro::Task<void> closing = previousEntry ? store_->stopEntry(*previousEntry, now) : nothingToDo();
    QCoro::Task<void> opening = openEntry(taskId, startedAt, token);
    co_await awaitBoth(std::move(closing), std::move(opening));
}

QCoro::Task<void> TimerController::openEntry(QString taskId, QDateTime startedAt, quint64 token) {
    const auto alive = lifetime();
    const auto store = store_;
    QString entryId;
    try {
        const std::optional<Task> task = co_await store->task(taskId);
        const std::optional<QString> projectId = task ? task->projectId : std::nullopt;
        entryId = co_await store->startEntry(taskId, projectId, startedAt);
    } catch (...) {
        if (!alive.expired()) unopenedEnds_.remove(token);
        if (!alive.expired() && session_ && session_->token == token) {
            ticker_.cancel();
            publish(std::nullopt);
        }
        throw;
    }
    // At shutdown the entry stays running and is adopted at the next start.
    if (alive.expired()) co_return;
    if (!session_ || session_->token != token) {
        // Stopped or replaced while the insert ran: the entry ends when the user ended it, not now, or
        // quick starts and stops would overlap.
        const QDateTime end = unopenedEnds_.take(token);
        co_await store->stopEntry(entryId, end.isValid() ? std::optional(end) : std::nullopt);
        co_return;
    }
    TimerSession session = *session_;
    session.entryId = entryId;
    publish(std::move(session));
}

QCoro::Task<void> TimerController::stop() {
    return stopAt(std::nullopt);
}

QCoro::Task<void> TimerController::stopAt(std::optional<QDateTime> at) {
    ticker_.cancel();
    const std::optional<TimerSession> session = session_;
    publish(std::nullopt);
    if (!session) co_return;
    const QDateTime end = at.value_or(clockNow());
    if (session->entryId)
        co_await store_->stopEntry(*session->entryId, end);
    else
        unopenedEnds_.insert(session->token, end); // the insert, when it lands, closes the entry then
}

QCoro::Task<bool> TimerController::resumeEntry(QString entryId) {
    if (session_) co_return false;
    const auto alive = lifetime();
    const auto store = store_;
    const std::optional<TimeEntry> reopened = co_await store->reopenEntry(entryId);
    if (!reopened) co_return false;
    if (!reopened->taskId || alive.expired() || session_) {
        // The timer never runs an entry without a task, nor a second session.
        co_await store->stopEntry(entryId, std::nullopt);
        co_return false;
    }
    adopt(*reopened);
    co_return true;
}

void TimerController::discardEntry(const QString& entryId) {
    if (!session_ || session_->entryId != entryId) return;
    ticker_.cancel();
    publish(std::nullopt);
}

QCoro::Task<void> TimerController::releaseTask(QString taskId, QStringList closedEntries) {
    if (!session_ || session_->taskId != taskId) co_return;
    if (session_->entryId && closedEntries.contains(*session_->entryId)) {
        discardEntry(*session_->entryId);
        co_return;
    }
    co_await stopAt(std::nullopt);
}

} // namespace orvel
