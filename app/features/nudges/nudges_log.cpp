#include "app/features/nudges/nudges_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcNudges, "orvel.nudges", QtInfoMsg)

} // namespace orvel
