#include "app/features/backup/backup_feature.h"
