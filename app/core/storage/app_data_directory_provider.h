#pragma once

#include "app/core/state/provider.h"

#include <QString>

namespace orvel {

// The app-data directory. Start-up resolves it and overrides this provider before anything reads it.
inline const Provider<QString> appDataDirectoryProvider{
    "appDataDirectoryProvider", [](Ref&) -> QString {
        throw StateError(
            "appDataDirectoryProvider must be overridden with the resolved app data directory before use "
            "(see initAppDataDirectory in main).");
    }};

} // namespace orvel
