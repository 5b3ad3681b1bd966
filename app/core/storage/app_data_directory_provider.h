#pragma once

#include "app/core/state/provider.h"

#include <QStandardPaths>
#include <QString>

namespace orvel {

// The app-data directory. Start-up resolves it and overrides this provider before anything reads it.
inline const Provider<QString> appDataDirectoryProvider{
    "appDataDirectoryProvider", [](Ref&) -> QString {
        throw StateError(
            "appDataDirectoryProvider must be overridden with the resolved app data directory before use "
            "(see initAppDataDirectory in main).");
    }};

// The app's cache folder: working copies that may go at any time. Tests point it at a folder of their own.
inline const Provider<QString> appCacheDirectoryProvider{
    "appCacheDirectoryProvider",
    [](Ref&) { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }};

} // namespace orvel
