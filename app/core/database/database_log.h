#pragma once

#include <QLoggingCategory>

namespace orvel {

// What the folder's files log: "orvel.database". Defined once, as its files may be compiled together in one
// batch.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

} // namespace orvel
