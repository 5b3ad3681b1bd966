#include "app/features/tasks/task_row.h"
  #  include "app/shell/shell.h"
