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

// The backup feature's runs report here; the shell only reads it.
class BackupSyncStatusNotifier : public Notifier<BackupSyncStatus> {
public:
    BackupSyncStatus build() override { return {}; }
    // A run that outlives the app checks this before it reports.
    using NotifierBase::lifetime;
};

inline const NotifierProvider<BackupSyncStatusNotifier> backupSyncStatusProvider{"backupSyncStatusProvider"};

} // namespace orvel
