#include "host/decisions/decisions_log.h"

namespace orvel::host {

Q_LOGGING_CATEGORY(lcDecisions, "orvel.decisions", QtInfoMsg)

} // namespace orvel::host
