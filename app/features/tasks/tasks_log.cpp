#include "app/features/tasks/tasks_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcTasks, "orvel.tasks")

} // namespace orvel
