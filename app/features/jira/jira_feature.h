#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the Jira feature adds to the app.
FeatureDescriptor jiraFeature();

} // namespace orvel
