#include "app/features/notes/note.h"
#include "app/features/tasks/task_row.h"
#include "app/shell/shell.h"
