#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the ai assist feature adds to the app.
FeatureDescriptor aiAssistFeature();

} // namespace orvel
