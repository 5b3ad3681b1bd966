#pragma once

#include "app/core/state/provider.h"

#include <memory>
#include <vector>

namespace orvel {

// The app's one provider container: a new root container with exactly these overrides. Start-up calls it
// once; everything in the library runs inside it.
std::unique_ptr<ProviderContainer> appProviderContainer(std::vector<Override> overrides);

} // namespace orvel
