#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the day replay feature adds to the app.
FeatureDescriptor dayReplayFeature();

} // namespace orvel
