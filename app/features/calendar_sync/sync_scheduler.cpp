#include "app/features/calendar_sync/sync_scheduler.h"

#include "app/core/async/detached.h"

namespace orvel {

SyncScheduler::SyncScheduler(std::function<QCoro::Task<void>()> sync, std::shared_ptr<AppLifecycle> lifecycle)
    : sync_(std::move(sync)), lifecycle_(std::move(lifecycle)) {}

void SyncScheduler::start() {
    if (started_) return;
    started_ = true;
    std::weak_ptr<SyncScheduler> self = weak_from_this();
    subscription_ = lifecycle_->listen([self](engine::AppLifecycleState state) {
        if (auto held = self.lock()) held->onLifecycle(state);
    });
    arm();
    runSync();
}

void SyncScheduler::dispose() {
    timer_.cancel();
    if (!started_) return;
    subscription_.cancel();
    started_ = false;
}

void SyncScheduler::onLifecycle(engine::AppLifecycleState state) {
    using engine::AppLifecycleState;
    switch (state) {
    case AppLifecycleState::Resumed:
        // A new period from now, so the next scheduled run is a whole interval after this one.
        arm();
        runSync();
        break;
    case AppLifecycleState::Inactive:
        break;
    case AppLifecycleState::Hidden:
    case AppLifecycleState::Paused:
    case AppLifecycleState::Detached:
        timer_.cancel();
        break;
    }
}

void SyncScheduler::arm() {
    std::weak_ptr<SyncScheduler> self = weak_from_this();
    timer_ = Timer::periodic(interval, [self] {
        if (auto held = self.lock()) held->runSync();
    });
}

void SyncScheduler::runSync() {
    if (running_) return;
    running_ = true;
    runDetached(run(), QStringLiteral("Scheduled calendar sync"));
}

QCoro::Task<void> SyncScheduler::run() {
    const auto self = shared_from_this();
    try {
        co_await sync_();
    } catch (...) {
        // The controller's state shows the failure; the next tick tries again.
    }
    running_ = false;
}

} // namespace orvel
