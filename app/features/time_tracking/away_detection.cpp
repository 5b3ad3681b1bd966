#include "app/features/time_tracking/away_detection.h"

#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/timer/timer_controller.h"
#include "app/features/time_tracking/away_handler.h"

#include <chrono>

namespace orvel {

std::shared_ptr<AwayWatcher> buildAwayWatcher(Ref& ref) {
    const auto presence = ref.read(presenceMonitorProvider);
    const auto sleep = ref.read(sleepMonitorProvider);
    const auto notifications = ref.read(nudgeNotificationsChannelProvider);
    const auto navigator = ref.read(rootNavigatorKey);
    TimerController& timer = ref.notifier(timerControllerProvider);

    AwaySummons summons;
    summons.callAttention = [presence] { return presence->callAttention(); };
    summons.notify = [notifications](QString title, QString body) {
        return notifications->notify(title, body);
    };
    summons.withdraw = [notifications] { return notifications->withdraw(); };
    auto handler = std::make_shared<TimerAwayHandler>(
        timer, AwayDaos::of(ref.container()), std::move(summons),
        [navigator] { return navigator->hostAttached(); },
        [navigator](AwayPromptRequest request) { return showAwayPrompt(navigator, std::move(request)); });

    AwaySources sources{[presence] { return presence->sample(); }, [sleep] { return sleep->lastSleepTime(); },
                        presence->changes(), sleep->wakes()};
    auto watcher = std::make_shared<AwayWatcher>(std::move(handler), std::move(sources));
    ref.onDispose([watcher] { watcher->dispose(); });
    ref.listen(
        settingsProvider,
        [watcher](const AsyncValue<Setting>& settings) {
            if (const Setting* row = settings.valueOrNull())
                watcher->configure(row->awayDetectionEnabled,
                                   std::chrono::minutes(row->awayThresholdMinutes));
        },
        ListenOptions{.fireImmediately = true});
    return watcher;
}

} // namespace orvel
