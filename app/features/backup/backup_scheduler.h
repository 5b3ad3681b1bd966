#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// Backs up when the app is hidden or paused and checks freshness on resume. Until backups are built,
// starting it does nothing.
class BackupScheduler {
public:
    virtual ~BackupScheduler() = default;
    virtual void start() {}
};

inline const Provider<std::shared_ptr<BackupScheduler>> backupSchedulerProvider{
    "backupSchedulerProvider", [](Ref&) { return std::make_shared<BackupScheduler>(); }};

} // namespace orvel
