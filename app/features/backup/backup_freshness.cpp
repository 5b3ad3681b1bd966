#include "app/features/backup/backup_freshness.h"

namespace orvel {

BackupFreshness BackupFreshnessGuard::evaluate(const std::optional<SnapshotRef>& latest,
                                               const std::optional<QString>& localDatasetId,
                                               qint64 localLastRevision) {
    if (!latest) return BackupFreshness::empty;
    // A device that never backed up sees any snapshot as another dataset.
    if (!localDatasetId || latest->datasetId != *localDatasetId) return BackupFreshness::differentDataset;
    if (latest->revision > localLastRevision) return BackupFreshness::destinationAhead;
    return BackupFreshness::upToDate;
}

} // namespace orvel
