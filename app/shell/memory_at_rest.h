#pragma once

#include <chrono>

class QObject;
class QQmlEngine;

namespace orvel {

// How long after the main window's first frame the app counts as settled: Today's first reads and
// builds, and the services started after the first frame, are done by then.
inline constexpr std::chrono::seconds settleAfterFirstFrame{6};

// Hands back to the system what start-up used and let go of: the script objects nothing holds any more,
// then the heap's free pages. Start-up peaks far above what the app keeps (thousands of rows read,
// parsed and built before the screens keep their part), and the allocator otherwise keeps those pages
// for good. Run once; the heap is trimmed on a later turn of the event loop, after the objects the
// collection released are deleted, unless `context` is gone by then.
void releaseMemoryAtRest(QQmlEngine& engine, QObject* context);

} // namespace orvel
