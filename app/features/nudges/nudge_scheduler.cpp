#include "app/features/nudges/nudge_scheduler.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"
#include "app/features/nudges/nudges_log.h"

#include <QLoggingCategory>

namespace orvel {

NudgeScheduler::NudgeScheduler(SnapshotBuilder buildSnapshot, std::shared_ptr<NudgeLog> log,
                               std::shared_ptr<NudgeNotificationsChannel> channel, Stream<Event> changes)
    : buildSnapshot_(std::move(buildSnapshot)), log_(std::move(log)), channel_(std::move(channel)),
      changes_(std::move(changes)) {}

NudgeScheduler::~NudgeScheduler() {
    dispose();
}

void NudgeScheduler::start() {
    if (timer_.isActive() || disposed_) return;
    timer_ = Timer::periodic(interval, [this] { check(); });
    subscription_ = changes_.listen([this](const Event&) { check(); });
    check();
}

void NudgeScheduler::dispose() {
    disposed_ = true;
    timer_.cancel();
    subscription_.cancel();
}

SharedFuture<void> NudgeScheduler::check() {
    if (disposed_) {
        SharedFuture<void> nothing;
        nothing.resolve();
        return nothing;
    }
    if (inFlight_) {
        rerun_ = true;
        return *inFlight_;
    }
    SharedFuture<void> done;
    inFlight_ = done;
    runDetached(run(shared_from_this(), done), QStringLiteral("Checking nudges"));
    return done;
}

QCoro::Task<void> NudgeScheduler::run(std::shared_ptr<NudgeScheduler> self, SharedFuture<void> done) {
    std::exception_ptr failure;
    try {
        do {
            self->rerun_ = false;
            co_await self->pass();
        } while (self->rerun_ && !self->disposed_);
    } catch (...) {
        // The pass ends here; what it recorded stays, and the next tick or change starts afresh.
        failure = std::current_exception();
        qCWarning(lcNudges).noquote() << "A nudge check failed:" << exceptionDetails(failure);
    }
    self->inFlight_.reset();
    self->rerun_ = false;
    if (failure)
        done.reject(failure);
    else
        done.resolve();
}

QCoro::Task<void> NudgeScheduler::pass() {
    const QDateTime now = clockNow();
    co_await pruneOnce(now);
    if (disposed_) co_return;
    const std::optional<NudgeSnapshot> snapshot = co_await buildSnapshot_(now);
    if (!snapshot || disposed_) co_return;
    const std::vector<Nudge> due = dueNudges(*snapshot);
    int sent = 0;
    for (const Nudge& nudge : due) {
        if (co_await log_->wasSent(nudge.kind, nudge.key, nudge.day)) continue;
        if (disposed_) co_return;
        const bool posted = co_await channel_->post(nudge);
        if (disposed_) co_return;
        // Not posted (not permitted, refused, nobody there): offered again at the next check while due.
        if (!posted) continue;
        co_await log_->recordSent(nudge.kind, nudge.key, nudge.day, now);
        ++sent;
        qCInfo(lcNudges).noquote() << "Posted" << NudgeNotificationsChannel::notificationId(nudge);
    }
    qCDebug(lcNudges).noquote()
        << QStringLiteral("Checked nudges: %1 due, %2 posted").arg(due.size()).arg(sent);
}

QCoro::Task<void> NudgeScheduler::pruneOnce(QDateTime now) {
    const QDate today = localDate(now);
    if (prunedOn_ == today) co_return;
    prunedOn_ = today;
    try {
        co_await log_->pruneBefore(localMidnight(today.addDays(-keptDays)));
    } catch (...) {
        qCWarning(lcNudges).noquote()
            << "Could not prune the sent nudges:" << exceptionDetails(std::current_exception());
    }
}

} // namespace orvel
