#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the github feature adds to the app.
FeatureDescriptor githubFeature();

} // namespace orvel
