#pragma once

#include "app/core/async/subscription.h"
#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/platform/app_lifecycle.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Keeps the connected calendars mirrored: once at start, every five minutes while the app is shown, and
// at once when it comes back. Hidden, paused and detached stop the timer; inactive (another window has
// the focus) changes nothing. One scheduled run at a time: a tick while one is going is skipped.
class SyncScheduler : public std::enable_shared_from_this<SyncScheduler> {
public:
    static constexpr std::chrono::seconds interval{300};

    SyncScheduler(std::function<QCoro::Task<void>()> sync, std::shared_ptr<AppLifecycle> lifecycle);
    virtual ~SyncScheduler() = default;

    // Starts observing the lifecycle, arms the timer and syncs at once; a second call does nothing.
    virtual void start();
    void dispose();
    void onLifecycle(engine::AppLifecycleState state);

    bool isRunning() const { return running_; }

private:
    void arm();
    void runSync();
    QCoro::Task<void> run();

    std::function<QCoro::Task<void>()> sync_;
    std::shared_ptr<AppLifecycle> lifecycle_;
    Subscription subscription_;
    Timer timer_;
    bool started_ = false;
    bool running_ = false;
};

inline const Provider<std::shared_ptr<SyncScheduler>> syncSchedulerProvider{
    "syncSchedulerProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        auto scheduler = std::make_shared<SyncScheduler>(
            [container] { return container->notifier(calendarSyncControllerProvider).syncAll(); },
            ref.watch(appLifecycleProvider));
        ref.onDispose([scheduler] { scheduler->dispose(); });
        return scheduler;
    }};

} // namespace orvel
