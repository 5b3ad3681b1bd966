#pragma once

#include "app/core/state/provider.h"
#include "app/features/time_tracking/away_watcher.h"

#include <memory>

namespace orvel {

// Builds away detection over the presence, sleep and notification clients and the task timer, and keeps
// it configured from the settings row. Lives for the whole process; the root app starts it once.
std::shared_ptr<AwayWatcher> buildAwayWatcher(Ref& ref);

inline const Provider<std::shared_ptr<AwayWatcher>> awayWatcherProvider{"awayWatcherProvider",
                                                                        &buildAwayWatcher};

} // namespace orvel
