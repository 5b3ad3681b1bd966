#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the morning briefing feature adds to the app.
FeatureDescriptor morningBriefingFeature();

} // namespace orvel
