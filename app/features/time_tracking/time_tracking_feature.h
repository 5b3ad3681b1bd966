#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the time tracking feature adds to the app.
FeatureDescriptor timeTrackingFeature();

} // namespace orvel
