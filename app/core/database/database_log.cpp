#include "app/core/database/database_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcDatabase, "orvel.database")

} // namespace orvel
