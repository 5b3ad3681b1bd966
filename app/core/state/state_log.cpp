#include "app/core/state/state_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcState, "orvel.state")

} // namespace orvel
