#pragma once

#include "app/core/state/provider.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Files newly mirrored calendar meetings under the user's projects, after every calendar sync. It never
// fails: its own failures are written to the debug console, so the sync that awaits it is not affected.
// This build has no on-device model to ask, so there is nothing to route yet and it returns at once.
class MirroredMeetingRouter {
public:
    virtual ~MirroredMeetingRouter() = default;
    virtual QCoro::Task<void> routeNewlyMirrored();
};

inline const Provider<std::shared_ptr<MirroredMeetingRouter>> mirroredMeetingRouterProvider{
    "mirroredMeetingRouterProvider", [](Ref&) { return std::make_shared<MirroredMeetingRouter>(); }};

} // namespace orvel
