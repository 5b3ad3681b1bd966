#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// Checks once a minute (and on its trigger stream) which notification nudges are due. Until nudges are
// built, starting it does nothing.
class NudgeScheduler {
public:
    virtual ~NudgeScheduler() = default;
    virtual void start() {}
};

inline const Provider<std::shared_ptr<NudgeScheduler>> nudgeSchedulerProvider{
    "nudgeSchedulerProvider", [](Ref&) { return std::make_shared<NudgeScheduler>(); }};

} // namespace orvel
