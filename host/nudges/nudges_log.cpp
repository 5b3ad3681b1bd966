#include "host/nudges/nudges_log.h"

namespace orvel::host {

Q_LOGGING_CATEGORY(lcNudges, "orvel.nudges", QtInfoMsg)

} // namespace orvel::host
