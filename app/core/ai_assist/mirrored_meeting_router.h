#pragma once

#include "app/core/state/provider.h"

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
    virtual ~MirroredMeetingRouter() = default;

    // The number of meetings given a project: those starting from a week ago to two weeks ahead that no
    // one filed yet. A meeting the user filed while the model thought is left as the user set it.
    virtual QCoro::Task<int> routeNewlyMirrored();

protected:
    // Routes nothing; for stand-ins.
    MirroredMeetingRouter() = default;

private:
    std::shared_ptr<ProjectRoutingService> routing_;
    std::shared_ptr<AppDatabase> database_;
};

extern const Provider<std::shared_ptr<MirroredMeetingRouter>> mirroredMeetingRouterProvider;

} // namespace orvel
