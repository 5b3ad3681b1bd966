#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the nudges feature adds to the app.
FeatureDescriptor nudgesFeature();

} // namespace orvel
