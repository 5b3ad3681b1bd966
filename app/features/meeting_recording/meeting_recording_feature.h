#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the meeting recording feature adds to the app.
FeatureDescriptor meetingRecordingFeature();

} // namespace orvel
