#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the quick capture feature adds to the app.
FeatureDescriptor quickCaptureFeature();

} // namespace orvel
