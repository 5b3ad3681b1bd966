#include "app/shell/shell_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcShell, "orvel.shell")

} // namespace orvel
