#include "app/shared/widgets/widgets_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcWidgets, "orvel.widgets")

} // namespace orvel
