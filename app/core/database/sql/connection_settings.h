#pragma once

struct sqlite3;

namespace orvel {

// What every connection of the app sets for speed: a 64 MB page cache, memory-mapped reads, and
// synchronous FULL, so that with the write-ahead log the app's files use (see bringSchemaUpToDate) every
// commit is synced before it is acknowledged and survives a killed process and a power loss. Benchmarks
// give their raw sqlite3 side the same settings through it.
void applySpeedSettings(sqlite3* db);

} // namespace orvel
