#include "app/core/platform/platform_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcPlatform, "orvel.platform")

} // namespace orvel
