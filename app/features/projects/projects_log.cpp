#include "app/features/projects/projects_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcProjects, "orvel.projects")

} // namespace orvel
