#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the join overlay feature adds to the app.
FeatureDescriptor joinOverlayFeature();

} // namespace orvel
