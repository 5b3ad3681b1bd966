#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the read later feature adds to the app.
FeatureDescriptor readLaterFeature();

} // namespace orvel
