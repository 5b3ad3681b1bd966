#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the projects feature adds to the app.
FeatureDescriptor projectsFeature();

} // namespace orvel
