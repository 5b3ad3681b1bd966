#include "app/core/state/provider.h"
#include "app/features/tasks/task_row.h"
