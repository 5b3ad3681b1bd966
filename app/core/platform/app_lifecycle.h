#pragma once

#include "app/core/async/subscription.h"
#include "app/core/state/provider.h"
#include "engine/engine_api.h"

#include <functional>
#include <map>
#include <memory>

namespace orvel {

// The app's lifecycle as services see it: the shell forwards the engine's states here, and tests set
// them by hand.
class AppLifecycle {
public:
    engine::AppLifecycleState state() const { return state_; }
    // Calls onChange with every new state until the subscription ends.
    Subscription listen(std::function<void(engine::AppLifecycleState)> onChange);
    void set(engine::AppLifecycleState state);

private:
    engine::AppLifecycleState state_ = engine::AppLifecycleState::Resumed;
    std::shared_ptr<std::map<int, std::function<void(engine::AppLifecycleState)>>> listeners_ =
        std::make_shared<std::map<int, std::function<void(engine::AppLifecycleState)>>>();
    int nextId_ = 1;
};

inline const Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider{
    "appLifecycleProvider", [](Ref&) { return std::make_shared<AppLifecycle>(); }};

} // namespace orvel
