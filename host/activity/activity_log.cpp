#include "host/activity/activity_log.h"

namespace orvel::host {

Q_LOGGING_CATEGORY(lcActivity, "orvel.activity", QtInfoMsg)

} // namespace orvel::host
