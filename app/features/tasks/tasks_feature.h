#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the tasks feature adds to the app.
FeatureDescriptor tasksFeature();

} // namespace orvel
