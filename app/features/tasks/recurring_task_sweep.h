#pragma once

#include "app/core/state/provider.h"

namespace orvel {

// Generates the due occurrences of recurring tasks for the current day, at start and at every day change.
// Its value is true once that run has completed. Until the sweep is built it completes at once.
inline const FutureProvider<bool> recurringTaskSweepProvider{
    "recurringTaskSweepProvider", [](Ref&) -> QCoro::Task<bool> { co_return true; }};

} // namespace orvel
