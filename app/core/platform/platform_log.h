#pragma once

#include <QLoggingCategory>

namespace orvel {

// The channel clients and the desktop's services: "orvel.platform".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

} // namespace orvel
