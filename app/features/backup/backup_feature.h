#pragma once

#include "app/core/feature/feature_descriptor.h"

namespace orvel {

// What the backup feature adds to the app.
FeatureDescriptor backupFeature();

// How the destination's newest snapshot compares with the data on this device.
enum class BackupFreshness { empty, upToDate, destinationAhead, differentDataset };

// The settings rail's mark for backups: amber after a failed backup, or while the destination is ahead of
// this device or holds another dataset.
SettingsStatusMark backupStatusMark(bool failed, std::optional<BackupFreshness> freshness);

} // namespace orvel
