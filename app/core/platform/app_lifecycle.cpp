#include "app/core/platform/app_lifecycle.h"

namespace orvel {

Subscription AppLifecycle::listen(std::function<void(engine::AppLifecycleState)> onChange) {
    const int id = nextId_++;
    listeners_->emplace(id, std::move(onChange));
    std::weak_ptr<std::map<int, std::function<void(engine::AppLifecycleState)>>> listeners = listeners_;
    return Subscription([listeners, id] {
        if (auto held = listeners.lock()) held->erase(id);
    });
}

void AppLifecycle::set(engine::AppLifecycleState state) {
    if (state == state_) return;
    state_ = state;
    // A listener may end its own subscription while it runs.
    const auto copy = *listeners_;
    for (const auto& [id, listener] : copy)
        if (listeners_->count(id)) listener(state);
}

} // namespace orvel
