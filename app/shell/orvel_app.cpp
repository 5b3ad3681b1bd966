#include "app/shell/orvel_app.h"

#include "app/core/database/daos/settings_dao.h"
#include "app/features/activity/activity_sampler.h"
#include "app/features/backup/backup_scheduler.h"
#include "app/features/calendar_sync/sync_scheduler.h"
#include "app/features/companion/companion_bridge.h"
#include "app/features/join_overlay/join_overlay_manager.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/features/nudges/nudge_scheduler.h"
#include "app/features/quick_capture/quick_capture_controller.h"
#include "app/features/read_later/read_later_startup.h"
#include "app/features/tasks/recurring_task_sweep.h"
#include "app/features/time_tracking/away_watcher.h"

namespace orvel {

Subscription startAppServices(ProviderContainer& container) {
    container.read(syncSchedulerProvider)->start();
    container.read(joinOverlayManagerProvider)->start();
    container.read(backupSchedulerProvider)->start();
    container.read(nudgeSchedulerProvider)->start();
    container.read(awayWatcherProvider)->start();
    container.read(activitySamplerProvider);
    // The hot-key callback is in place before the companion bridge tells the native side it is ready.
    container.read(quickCaptureControllerProvider)->start();
    container.read(companionBridgeProvider);
    container.read(mcpServerControllerProvider);
    container.read(readLaterStartupProvider);
    return container.listen(recurringTaskSweepProvider, [](const AsyncValue<bool>&) {});
}

OrvelAppModel::ThemeMode OrvelAppModel::themeModeFor(const std::optional<QString>& name) {
    switch (themeModeFromName(name)) {
    case orvel::ThemeMode::light:
        return ThemeMode::Light;
    case orvel::ThemeMode::dark:
        return ThemeMode::Dark;
    case orvel::ThemeMode::system:
        break;
    }
    return ThemeMode::System;
}

OrvelAppModel::OrvelAppModel(QObject* parent) : ViewModel(parent) {}

OrvelAppModel::~OrvelAppModel() = default;

void OrvelAppModel::bind(ProviderContainer& container) {
    sweep_ = startAppServices(container);
    watch(routerProvider, [this](const std::shared_ptr<Router>& router) {
        if (router == router_) return;
        router_ = router;
        emit routerChanged();
    });
    watch(themeModeSettingProvider, [this](const std::optional<QString>& name) {
        const ThemeMode mode = themeModeFor(name);
        if (mode == themeMode_) return;
        themeMode_ = mode;
        emit themeModeChanged();
    });
}

} // namespace orvel
