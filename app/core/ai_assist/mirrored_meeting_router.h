#pragma once

#include "app/core/state/provider.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

class AppDatabase;
class ProjectRoutingService;

// Files newly mirrored calendar meetings under the user's projects, after every calendar sync. It never
// fails: its own failures are written to the debug console, so the sync that awaits it goes on.
class MirroredMeetingRouter {
public:
    MirroredMeetingRouter(std::shared_ptr<ProjectRoutingService> routing,
                          std::shared_ptr<AppDatabase> database);
    // Finds the routing service and the database only when it runs, so a service that cannot be built
    // (no native end to ask) fails that run alone, never the sync that awaits it.
    struct Parts {
        std::shared_ptr<ProjectRoutingService> routing;
        std::shared_ptr<AppDatabase> database;
    };
    explicit MirroredMeetingRouter(std::function<Parts()> resolve);
    virtual ~MirroredMeetingRouter() = default;

    // The number of meetings given a project: those starting from a week ago to two weeks ahead that no
    // one filed yet. A meeting the user filed while the model thought is left as the user set it.
    virtual QCoro::Task<int> routeNewlyMirrored();

protected:
    // Routes nothing; for stand-ins.
    MirroredMeetingRouter() = default;

private:
    std::function<Parts()> resolve_;
};

extern const Provider<std::shared_ptr<MirroredMeetingRouter>> mirroredMeetingRouterProvider;

} // namespace orvel
