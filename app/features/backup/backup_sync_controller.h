#pragma once

#include "app/core/state/provider.h"

#include <QString>
#include <optional>

namespace orvel {

enum class BackupSyncActivity { idle, backingUp, restoring, failed };

// What the backup is doing, for the shell's avatar and the settings sheet.
struct BackupSyncStatus {
    BackupSyncActivity activity = BackupSyncActivity::idle;
    std::optional<QString> message;

    bool operator==(const BackupSyncStatus&) const = default;
};

// Holds the backup status. Until backups are built it stays idle.
class BackupSyncController : public Notifier<BackupSyncStatus> {
public:
    BackupSyncStatus build() override { return {}; }
};

inline const NotifierProvider<BackupSyncController> backupSyncControllerProvider{
    "backupSyncControllerProvider"};

} // namespace orvel
