#include "app/core/router/router_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcRouter, "orvel.router")

} // namespace orvel
