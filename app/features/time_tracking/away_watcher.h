#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// Notices when the user leaves the computer while a timer runs. Until away detection is built, starting
// it does nothing.
class AwayWatcher {
public:
    virtual ~AwayWatcher() = default;
    virtual void start() {}
};

inline const Provider<std::shared_ptr<AwayWatcher>> awayWatcherProvider{
    "awayWatcherProvider", [](Ref&) { return std::make_shared<AwayWatcher>(); }};

} // namespace orvel
