#include "app/core/day_plan/day_plan_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcDayPlan, "orvel.day_plan")

} // namespace orvel
