#include "app/features/time_tracking/away_watcher.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/state/clock.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcTimeTracking, "orvel.time_tracking")
} // namespace

AwayWatcher::AwayWatcher(std::shared_ptr<AwayHandler> handler, AwaySources sources)
    : handler_(std::move(handler)), sources_(std::move(sources)) {}

AwayWatcher::~AwayWatcher() {
    dispose();
}

void AwayWatcher::configure(bool enabled, std::chrono::milliseconds threshold) {
    enabled_ = enabled;
    threshold_ = threshold;
    if (!tracker_) tracker_.emplace(threshold);
}

void AwayWatcher::start() {
    if (started_ || disposed_) return;
    started_ = true;
    poll_ = Timer::periodic(pollInterval, [this] { trigger(); });
    subscriptions_.push_back(sources_.lockChanges.listen([this](const Event&) { trigger(); }));
    subscriptions_.push_back(sources_.wakes.listen([this](const Event&) { trigger(/*wake*/ true); }));
}

void AwayWatcher::dispose() {
    disposed_ = true;
    poll_.cancel();
    for (auto& subscription : subscriptions_)
        subscription.cancel();
    subscriptions_.clear();
}

void AwayWatcher::trigger(bool wake) {
    if (disposed_) return;
    queue_.push_back(wake);
    if (!running_) runDetached(drain(), QStringLiteral("Away detection"));
}

QCoro::Task<void> AwayWatcher::drain() {
    // The checks run one at a time; the queue keeps the order of the triggers.
    const auto self = shared_from_this();
    running_ = true;
    while (!queue_.empty() && !disposed_) {
        const bool wake = queue_.front();
        queue_.pop_front();
        try {
            co_await check(wake);
        } catch (...) {
            // A failed check is dropped; the next trigger runs as usual.
            qCWarning(lcTimeTracking).noquote()
                << "An away check failed:" << exceptionDetails(std::current_exception());
        }
    }
    queue_.clear();
    running_ = false;
}

QCoro::Task<void> AwayWatcher::check(bool wake) {
    if (disposed_ || !tracker_) co_return;
    // A stretch that began is followed to its end, whatever changed meanwhile.
    if (!tracker_->awaySince()) {
        if (!enabled_ || !handler_->tracking()) co_return;
        if (tracker_->threshold() != threshold_) tracker_.emplace(threshold_);
    }
    std::optional<QDateTime> lastSleep;
    if (wake) lastSleep = co_await sources_.lastSleep();
    const std::optional<PresenceSample> sample = co_await sources_.sample();
    if (!sample || disposed_) co_return;

    const std::vector<AwayChange> changes =
        tracker_->update(sample->idle, sample->locked, clockNow(), lastSleep);
    for (const AwayChange& change : changes) {
        if (const auto* away = std::get_if<WentAway>(&change)) {
            const bool paused = co_await handler_->wentAway(away->since);
            if (!paused) {
                tracker_->forgetStretch();
                break;
            }
        } else {
            const AwaySpan span = std::get<CameBack>(change).span;
            co_await handler_->cameBack(span, tracker_->worthAsking(span));
        }
    }
}

} // namespace orvel
