#pragma once

#include "app/plugins/zip/zip_functions.h"

#include <QString>

namespace orvel {

// libzip's functions from libOrvelZip.so, or why they could not be had.
struct ZipLibrary {
    const OrvelZipFunctions* functions = nullptr;
    // The loader's own words, for the log.
    QString problem;
};

// Loads the library at path (once per process for the same path is the caller's business).
ZipLibrary loadZipLibrary(const QString& path);

// The library beside the binary holding this code, loaded with the first archive and kept for the run.
// Throws BackupException with a sentence for the user when it is missing or broken.
const OrvelZipFunctions& zipFunctions();

} // namespace orvel
