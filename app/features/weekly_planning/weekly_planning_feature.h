#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the weekly planning feature adds to the app.
FeatureDescriptor weeklyPlanningFeature();

} // namespace orvel
