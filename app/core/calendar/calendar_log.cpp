#include "app/core/calendar/calendar_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcCalendar, "orvel.calendar")

} // namespace orvel
