#pragma once

#include <QLoggingCategory>

namespace orvel::host {

// What the folder's files log: "orvel.presence". Defined once, as its files may be compiled together in one
// batch.
Q_DECLARE_LOGGING_CATEGORY(lcPresence)

} // namespace orvel::host
