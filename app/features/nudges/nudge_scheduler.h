#pragma once

#include "app/core/async/shared_future.h"
#include "app/core/async/stream.h"
#include "app/core/platform/nudge_notifications_channel.h"
#include "app/core/state/timer.h"
#include "app/features/nudges/nudge_log.h"
#include "app/features/nudges/nudge_rules.h"

#include <QDate>
#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Checks once a minute, and whenever something the rules read has changed, which nudges are due, and
// posts each one not sent yet today. One check runs at a time: requests that arrive meanwhile collapse into
// one further check.
class NudgeScheduler : public std::enable_shared_from_this<NudgeScheduler> {
public:
    // The snapshot at an instant; none while the settings have not loaded.
    using SnapshotBuilder = std::function<QCoro::Task<std::optional<NudgeSnapshot>>(QDateTime now)>;

    static constexpr std::chrono::seconds interval{60};
    // How many days of the sent log are kept before today.
    static constexpr int keptDays = 7;

    NudgeScheduler(SnapshotBuilder buildSnapshot, std::shared_ptr<NudgeLog> log,
                   std::shared_ptr<NudgeNotificationsChannel> channel, Stream<Event> changes);
    virtual ~NudgeScheduler();
    NudgeScheduler(const NudgeScheduler&) = delete;
    NudgeScheduler& operator=(const NudgeScheduler&) = delete;

    // Arms the minute timer, follows the changes and checks at once; nothing when started or disposed.
    virtual void start();
    // Completes when the check in flight, and the one further check it absorbed, are done. A failed check
    // rejects it (and has been logged).
    SharedFuture<void> check();
    // Stops the timer and the changes; a check in flight posts and records nothing more.
    void dispose();

    bool isRunning() const { return inFlight_.has_value(); }

private:
    static QCoro::Task<void> run(std::shared_ptr<NudgeScheduler> self, SharedFuture<void> done);
    QCoro::Task<void> pass();
    QCoro::Task<void> pruneOnce(QDateTime now);

    SnapshotBuilder buildSnapshot_;
    std::shared_ptr<NudgeLog> log_;
    std::shared_ptr<NudgeNotificationsChannel> channel_;
    Stream<Event> changes_;
    Timer timer_;
    Subscription subscription_;
    std::optional<SharedFuture<void>> inFlight_;
    std::optional<QDate> prunedOn_;
    bool rerun_ = false;
    bool disposed_ = false;
};

} // namespace orvel
