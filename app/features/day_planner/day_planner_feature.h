#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the day planner feature adds to the app.
FeatureDescriptor dayPlannerFeature();

} // namespace orvel
