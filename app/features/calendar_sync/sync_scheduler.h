#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// Keeps the connected calendars mirrored: once at start, every five minutes while the app is shown, and
// on resume. Until calendar sync is built, starting it does nothing.
class SyncScheduler {
public:
    virtual ~SyncScheduler() = default;
    virtual void start() {}
};

inline const Provider<std::shared_ptr<SyncScheduler>> syncSchedulerProvider{
    "syncSchedulerProvider", [](Ref&) { return std::make_shared<SyncScheduler>(); }};

} // namespace orvel
