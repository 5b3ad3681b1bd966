#include "app/core/storage/app_data_directory.h"

#include "app/core/async/background.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <system_error>

namespace fs = std::filesystem;

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcStorage, "orvel.storage")
} // namespace

namespace {

const char* const databaseName = "orvel.sqlite";

struct MigrationItem {
    QString name;
    bool folder;
};

// In the order they move; the database always last.
QList<MigrationItem> migrationItems() {
    QList<MigrationItem> items{{QStringLiteral("note-images"), true},
                               {QStringLiteral("backup_state.json"), false}};
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        items.append({QLatin1String(databaseName) + QLatin1String(suffix), false});
    items.append({QLatin1String(databaseName), false});
    return items;
}

fs::path toPath(const QString& s) {
    return fs::path(s.toStdString());
}

// Copies a folder tree entry by entry. Symbolic links are never followed: a link could lead anywhere,
// even into the tree being copied.
void copyDirectory(const fs::path& source, const fs::path& destination) {
    fs::create_directories(destination);
    for (const auto& entry : fs::directory_iterator(source)) {
        const fs::path target = destination / entry.path().filename();
        const auto status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            qCWarning(lcStorage).noquote() << "Skipped a symbolic link while moving app data:"
                                           << QString::fromStdString(entry.path().string());
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        } else if (fs::is_directory(status)) {
            copyDirectory(entry.path(), target);
        }
    }
}

void moveEntity(const fs::path& from, const fs::path& to, bool folder, const RenameFunction& rename) {
    std::error_code ec;
    const auto status = fs::symlink_status(from, ec);
    if (ec || !fs::exists(status)) return;
    try {
        rename(from, to);
        return;
    } catch (const fs::filesystem_error&) {
        // A rename across volumes (or one the system refuses) falls back to copy and delete.
    }
    if (!folder && fs::is_regular_file(status)) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::remove(from);
    } else if (folder && fs::is_directory(status)) {
        copyDirectory(from, to);
        fs::remove_all(from);
    }
}

void migrate(const fs::path& documents, const fs::path& support, const RenameFunction& rename) {
    for (const auto& item : migrationItems()) {
        const fs::path name = toPath(item.name);
        moveEntity(documents / name, support / name, item.folder, rename);
    }
}

QString resolve(const AppDataLocations& locations, const RenameFunction& rename) {
    const fs::path support = toPath(locations.support);
    try {
        fs::create_directories(support);
        if (fs::exists(support / databaseName)) return locations.support;
        const fs::path documents = toPath(locations.documents);
        if (locations.documents.isEmpty() || !fs::exists(documents / databaseName)) return locations.support;
        std::error_code ec;
        if (fs::equivalent(documents, support, ec)) return locations.support;
        migrate(documents, support, rename);
    } catch (const fs::filesystem_error& e) {
        throw AppDataMigrationError(locations.support,
                                    QString::fromLocal8Bit(e.code().message().c_str()) + QLatin1String(" (") +
                                        QString::fromStdString(e.path1().string()) + QLatin1Char(')'));
    }
    return locations.support;
}

} // namespace

AppDataMigrationError::AppDataMigrationError(const QString& folder_, const QString& cause_)
    : std::runtime_error(
          QStringLiteral("Could not prepare the app data folder %1: %2").arg(folder_, cause_).toStdString()),
      folder(folder_), cause(cause_) {}

QString AppDataMigrationError::userMessage() const {
    return QStringLiteral("Orvel could not prepare its data folder %1: %2.").arg(folder, cause);
}

AppDataLocations platformAppDataLocations() {
    return {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

QCoro::Task<QString> initAppDataDirectory() {
    return initAppDataDirectory(platformAppDataLocations());
}

QCoro::Task<QString> initAppDataDirectory(AppDataLocations locations, RenameFunction rename) {
    if (!rename) rename = [](const fs::path& from, const fs::path& to) { fs::rename(from, to); };
    if (locations.support.isEmpty())
        throw AppDataMigrationError(QStringLiteral("(unknown)"),
                                    QStringLiteral("the system reports no application data folder"));
    auto work = [locations, rename] { return resolve(locations, rename); };
    QString directory = co_await runInBackground(std::move(work));
    co_return directory;
}

} // namespace orvel
