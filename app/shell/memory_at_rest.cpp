#include "app/shell/memory_at_rest.h"

#include <QQmlEngine>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvel {

void releaseMemoryAtRest(QQmlEngine& engine, QObject* context) {
    engine.collectGarbage();
    // The collection deletes the objects it frees later, from the event loop.
    QTimer::singleShot(std::chrono::milliseconds(100), context, [] {
#if defined(__GLIBC__)
        // Every arena's free pages, not only those at the top of the main heap.
        malloc_trim(0);
#endif
    });
}

} // namespace orvel
