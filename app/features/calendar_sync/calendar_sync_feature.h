#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the calendar sync feature adds to the app.
FeatureDescriptor calendarSyncFeature();

} // namespace orvel
