#pragma once

#include "app/features/backup/backup_destination.h"
#include "app/features/backup/backup_feature.h"

#include <optional>

namespace orvel {

// How the destination's newest snapshot compares with this device's data.
struct BackupFreshnessGuard {
    static BackupFreshness evaluate(const std::optional<SnapshotRef>& latest,
                                    const std::optional<QString>& localDatasetId, qint64 localLastRevision);
};

} // namespace orvel
