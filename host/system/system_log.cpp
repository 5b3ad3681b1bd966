#include "host/system/system_log.h"

namespace orvel::host {

Q_LOGGING_CATEGORY(lcSystem, "orvel.system", QtInfoMsg)

} // namespace orvel::host
