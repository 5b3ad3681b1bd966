#pragma once

#include "app/core/async/subscription.h"
#include "app/core/platform/app_lifecycle.h"
#include "app/core/state/provider.h"
#include "app/features/backup/backup_sync_controller.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Backs up when the app is hidden or paused and checks the destination's freshness when it resumes;
// there is no timer. One backup and one check at a time: a request while one runs is dropped.
class BackupScheduler : public std::enable_shared_from_this<BackupScheduler> {
public:
    struct Hooks {
        std::function<QCoro::Task<BackupState>()> loadState;
        std::function<QCoro::Task<BackupFreshness>()> checkFreshness;
        std::function<QCoro::Task<BackupOutcome>()> backUp;
        std::function<void(BackupFreshness)> publish;
    };

    BackupScheduler(Hooks hooks, std::shared_ptr<AppLifecycle> lifecycle);
    virtual ~BackupScheduler() = default;

    // Starts observing the lifecycle; a second call does nothing.
    virtual void start();
    void dispose();
    void onLifecycle(engine::AppLifecycleState state);

    bool isBackingUp() const { return backingUp_; }
    bool isChecking() const { return checking_; }

private:
    QCoro::Task<void> runCheck();
    QCoro::Task<void> runBackup();

    Hooks hooks_;
    std::shared_ptr<AppLifecycle> lifecycle_;
    Subscription subscription_;
    bool started_ = false;
    bool backingUp_ = false;
    bool checking_ = false;
};

inline const Provider<std::shared_ptr<BackupScheduler>> backupSchedulerProvider{
    "backupSchedulerProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        BackupScheduler::Hooks hooks{
            [container] { return container->read(backupSettingsServiceProvider)->loadState(); },
            [container] { return container->read(backupSettingsServiceProvider)->checkFreshness(); },
            [container] { return container->read(backupSyncControllerProvider)->backUpNow(); },
            [container](BackupFreshness freshness) {
                container->notifier(backupFreshnessProvider).set(freshness);
            },
        };
        auto scheduler = std::make_shared<BackupScheduler>(std::move(hooks), ref.watch(appLifecycleProvider));
        ref.onDispose([scheduler] { scheduler->dispose(); });
        return scheduler;
    }};

} // namespace orvel
