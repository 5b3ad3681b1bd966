#include "host/sleep/sleep_log.h"

namespace orvel::host {

Q_LOGGING_CATEGORY(lcSleep, "orvel.sleep", QtInfoMsg)

} // namespace orvel::host
