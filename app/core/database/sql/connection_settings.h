#pragma once

#include <chrono>

struct sqlite3;

namespace orvel {

// What every connection of the app sets for speed: a 64 MB page cache, memory-mapped reads, and
// synchronous FULL, so that with the write-ahead log the app's files use (see bringSchemaUpToDate) every
// commit is synced before it is acknowledged and survives a killed process and a power loss. Benchmarks
// give their raw sqlite3 side the same settings through it.
void applySpeedSettings(sqlite3* db);

// Hands back what reading has made resident: the page cache's unused pages, and the pages of the
// memory-mapped file, which is mapped afresh so the next reads fault in only what they touch. Only
// between statements: none may be stepping.
void releaseConnectionMemory(sqlite3* db);

// How long a database worker waits without a statement before it releases its connection's memory.
inline constexpr std::chrono::seconds idleBeforeMemoryRelease{5};

} // namespace orvel
