#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the Today feature adds to the app: the home screen at "/today".
FeatureDescriptor todayFeature();

} // namespace orvel
