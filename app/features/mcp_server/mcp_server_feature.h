#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the mcp server feature adds to the app.
FeatureDescriptor mcpServerFeature();

} // namespace orvel
