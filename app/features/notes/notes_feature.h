#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the notes feature adds to the app.
FeatureDescriptor notesFeature();

} // namespace orvel
