#pragma once

#include "app/core/state/provider.h"

#include <memory>
#include <vector>

namespace orvel {

// What the shell provides to every container: the features' intents and the route table gathered from them.
std::vector<Override> shellOverrides();

// The app's one provider container: a new root container with the shell's overrides and these. Start-up
// calls it once; everything in the library runs inside it.
std::unique_ptr<ProviderContainer> appProviderContainer(std::vector<Override> overrides);

} // namespace orvel
