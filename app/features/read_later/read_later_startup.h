#pragma once

#include "app/core/state/provider.h"

namespace orvel {

// The reading list's start-up work: clears lapsed entries and retries pending enrichment once. Until the
// reading list is built there is nothing to do. Its value is true once the work has completed.
inline const FutureProvider<bool> readLaterStartupProvider{"readLaterStartupProvider",
                                                           [](Ref&) -> QCoro::Task<bool> { co_return true; }};

} // namespace orvel
