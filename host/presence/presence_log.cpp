#include "host/presence/presence_log.h"

namespace orvel::host {

Q_LOGGING_CATEGORY(lcPresence, "orvel.presence", QtInfoMsg)

} // namespace orvel::host
