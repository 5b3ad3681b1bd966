#pragma once

#include "app/core/feature/feature_descriptor.h"
#include "app/core/state/provider.h"

#include <memory>
#include <vector>

namespace orvel {

// What the shell provides to every container: the features themselves (their slots among them) and the
// route table gathered from them; appFeatures() unless a test names others.
std::vector<Override> shellOverrides();
std::vector<Override> shellOverrides(const FeatureList& features);

// The app's one provider container: a new root container with the shell's overrides and these. Start-up
// calls it once; everything in the library runs inside it.
std::unique_ptr<ProviderContainer> appProviderContainer(std::vector<Override> overrides);

} // namespace orvel
