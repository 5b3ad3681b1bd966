#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

// Where the app keeps its files, and where older versions kept them.
struct AppDataLocations {
    QString support;   // the per-user application-data folder
    QString documents; // the user's Documents folder
};

// The platform's folders: application data and Documents.
AppDataLocations platformAppDataLocations();

// Moving the data out of Documents failed; the message names the folder and the cause for the user.
class AppDataMigrationError : public std::runtime_error {
public:
    AppDataMigrationError(const QString& folder, const QString& cause);
    QString folder;
    QString cause;
    QString userMessage() const;
};

// How one entity is renamed; tests replace it to refuse renames.
using RenameFunction =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

// The app-data directory: creates it if needed and, once, moves the database, its journal files, the note
// images and the backup state there from the Documents folder. The database file moves last, so an
// interrupted move is repeated at the next start. File work runs off the UI thread, one step at a time.
QCoro::Task<QString> initAppDataDirectory();
QCoro::Task<QString> initAppDataDirectory(AppDataLocations locations, RenameFunction rename = {});

} // namespace orvel
