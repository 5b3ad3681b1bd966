#pragma once

#include "app/core/async/shared_future.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer.h"
#include "app/core/timer/timer_session.h"
#include "app/core/timer/timer_store.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The one task timer: at most one task is timed at a time, and every timed stretch is a row of
// time_entries. The state is the running session, or none when idle. Building it adopts the entry that
// was still running when the app last quit.
class TimerController : public Notifier<std::optional<TimerSession>> {
public:
    explicit TimerController(std::shared_ptr<TimerStore> store);

    std::optional<TimerSession> build() override;

    // Times the task from `at` (or now), closing the entry of the task timed before. Starting the task
    // that is already timed stops it instead. Completes when the writes are done; fails with a failed
    // write (a failed insert leaves the timer idle, never running without an entry).
    QCoro::Task<void> start(QString taskId, std::optional<QDateTime> at = std::nullopt);
    QCoro::Task<void> stop();
    // Closes the running entry at `at`, or now; an instant before its start closes it with duration 0.
    QCoro::Task<void> stopAt(std::optional<QDateTime> at);
    // Reopens a closed entry and times it on from its own start; true when the timer runs it afterwards.
    // Refused while a session runs.
    QCoro::Task<bool> resumeEntry(QString entryId);
    // Forgets the running session when it is this entry's, writing nothing: the caller deletes the row.
    void discardEntry(const QString& entryId);
    // The task was closed or deleted, and the entries named were closed (or removed) in the same
    // transaction: a session on the task ends. Its entry is written no more when it is one of those; an
    // entry still being inserted, or any other, is closed at now as a stop would.
    QCoro::Task<void> releaseTask(QString taskId, QStringList closedEntries);

    const std::optional<TimerSession>& current() const { return session_; }
    // Settles once the entry left running at start-up has been adopted, or found missing.
    SharedFuture<void> restored() const { return restored_; }

private:
    QCoro::Task<void> restore();
    QCoro::Task<void> openEntry(QString taskId, QDateTime startedAt, quint64 token);
    void adopt(const TimeEntry& entry);
    void publish(std::optional<TimerSession> session);
    void restartTicker();
    void tick();

    std::shared_ptr<TimerStore> store_;
    std::optional<TimerSession> session_;
    Timer ticker_;
    SharedFuture<void> restored_;
    // When the user ended each session whose entry was still being inserted, by the session's token.
    QHash<quint64, QDateTime> unopenedEnds_;
    quint64 lastToken_ = 0;
    bool restoring_ = false;
};

// Lives for the whole process, so the timer runs on while screens come and go.
inline const NotifierProvider<TimerController> timerControllerProvider{
    "timerControllerProvider",
    [](Ref& ref) { return std::make_unique<TimerController>(DaoTimerStore::of(ref.container())); }};

} // namespace orvel
