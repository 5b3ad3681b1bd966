#pragma once

#include "app/core/activity/activity_log.h"
#include "app/core/state/provider.h"

#include <QDate>
#include <memory>
#include <vector>

namespace orvel {

// The one activity log, in the "activity" folder of the app-data directory (looked up when first needed).
extern const Provider<std::shared_ptr<ActivityLog>> activityLogProvider;

// The activity samples of a local day: none while the settings are loading or activity suggestions are
// off. Today's list reads the log again a minute later, and so on while it is watched.
extern const FutureProviderFamily<std::vector<ActivitySample>, QDate> dayActivitySamplesProvider;

} // namespace orvel
