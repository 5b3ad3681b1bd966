#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the companion feature adds to the app.
FeatureDescriptor companionFeature();

} // namespace orvel
