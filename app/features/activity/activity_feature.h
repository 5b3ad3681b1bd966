#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the activity feature adds to the app.
FeatureDescriptor activityFeature();

} // namespace orvel
