#pragma once

#include "app/core/state/provider.h"
#include "app/features/backup/backup_sync_controller.h"
