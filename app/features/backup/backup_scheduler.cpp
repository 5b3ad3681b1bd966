#include "app/features/backup/backup_scheduler.h"

#include "app/core/async/detached.h"

namespace orvel {

BackupScheduler::BackupScheduler(Hooks hooks, std::shared_ptr<AppLifecycle> lifecycle)
    : hooks_(std::move(hooks)), lifecycle_(std::move(lifecycle)) {}

void BackupScheduler::start() {
    if (started_) return;
    started_ = true;
    std::weak_ptr<BackupScheduler> self = weak_from_this();
    subscription_ = lifecycle_->listen([self](engine::AppLifecycleState state) {
        if (auto held = self.lock()) held->onLifecycle(state);
    });
}

void BackupScheduler::dispose() {
    subscription_.cancel();
}

void BackupScheduler::onLifecycle(engine::AppLifecycleState state) {
    using engine::AppLifecycleState;
    if (state == AppLifecycleState::Resumed && !checking_) {
        checking_ = true;
        runDetached(runCheck(), QStringLiteral("Checking the backup destination"));
    } else if ((state == AppLifecycleState::Hidden || state == AppLifecycleState::Paused) && !backingUp_) {
        backingUp_ = true;
        runDetached(runBackup(), QStringLiteral("Automatic backup"));
    }
}

QCoro::Task<void> BackupScheduler::runCheck() {
    const auto self = shared_from_this();
    std::optional<BackupFreshness> freshness;
    try {
        freshness = co_await hooks_.checkFreshness();
    } catch (...) {
        // A destination that cannot be reached now says nothing about freshness.
    }
    checking_ = false;
    if (freshness) hooks_.publish(*freshness);
}

QCoro::Task<void> BackupScheduler::runBackup() {
    const auto self = shared_from_this();
    std::optional<BackupOutcome> outcome;
    try {
        const BackupState state = co_await hooks_.loadState();
        if (state.automaticEnabled && state.destinationKind) outcome = co_await hooks_.backUp();
    } catch (...) {
        // The status notifier already shows the failure.
    }
    backingUp_ = false;
    if (outcome && std::holds_alternative<BackupNeedsPull>(*outcome))
        hooks_.publish(BackupFreshness::destinationAhead);
    if (outcome && std::holds_alternative<BackupDatasetConflict>(*outcome))
        hooks_.publish(BackupFreshness::differentDataset);
}

} // namespace orvel
