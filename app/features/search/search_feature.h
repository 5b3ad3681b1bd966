#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the search feature adds to the app.
FeatureDescriptor searchFeature();

} // namespace orvel
