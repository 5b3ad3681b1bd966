#include "host/join_overlay/join_overlay_log.h"

namespace orvel::host {

Q_LOGGING_CATEGORY(lcJoinOverlay, "orvel.join_overlay", QtInfoMsg)

} // namespace orvel::host
