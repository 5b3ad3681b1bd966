#include "app/core/today/completion_linger.h"

namespace orvel {

LingerState CompletionLinger::build() {
    timers_.clear();
    return {};
}

void CompletionLinger::linger(const QString& taskId) {
    timers_.remove(taskId);
    LingerState next = state();
    next.ids.insert(taskId);
    next.fadingIds.remove(taskId);
    setState(std::move(next));

    auto timers = std::make_shared<Timers>();
    timers->fade = Timer::singleShot(fadeAfter, [this, taskId] {
        LingerState fading = state();
        fading.fadingIds.insert(taskId);
        setState(std::move(fading));
    });
    timers->end = Timer::singleShot(lingerFor, [this, taskId] {
        timers_.remove(taskId);
        LingerState gone = state();
        gone.ids.remove(taskId);
        gone.fadingIds.remove(taskId);
        setState(std::move(gone));
    });
    timers_.insert(taskId, std::move(timers));
}

void CompletionLinger::cancel(const QString& taskId) {
    timers_.remove(taskId);
    const LingerState& current = state();
    if (!current.ids.contains(taskId) && !current.fadingIds.contains(taskId)) return;
    LingerState next = current;
    next.ids.remove(taskId);
    next.fadingIds.remove(taskId);
    setState(std::move(next));
}

} // namespace orvel
