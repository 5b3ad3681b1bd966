#include "app/features/weekly_planning/weekly_planning_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcWeeklyPlanning, "orvel.weekly_planning")

} // namespace orvel
