#include "app/features/backup/zip_library.h"

#include "app/features/backup/backup_manifest.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <dlfcn.h>

namespace orvel {

namespace {

Q_LOGGING_CATEGORY(zipLibraryLog, "orvel.backup")

QString zipLibraryBesideThis() {
    Dl_info self{};
    if (!::dladdr(reinterpret_cast<void*>(&zipLibraryBesideThis), &self) || !self.dli_fname) return {};
    return QFileInfo(QFile::decodeName(self.dli_fname))
        .absoluteDir()
        .filePath(QString::fromLatin1(zip_functions::libraryName));
}

} // namespace

ZipLibrary loadZipLibrary(const QString& path) {
    ZipLibrary library;
    if (path.isEmpty()) {
        library.problem = QStringLiteral("its location could not be found");
        return library;
    }
    QLibrary file(path);
    file.setLoadHints(QLibrary::PreventUnloadHint);
    if (!file.load()) {
        library.problem = file.errorString();
        return library;
    }
    const auto functions =
        reinterpret_cast<OrvelZipFunctionsFunction>(file.resolve(zip_functions::functionsSymbol));
    if (!functions) {
        library.problem = file.errorString();
        return library;
    }
    library.functions = functions();
    return library;
}

const OrvelZipFunctions& zipFunctions() {
    static const ZipLibrary loaded = [] {
        ZipLibrary library = loadZipLibrary(zipLibraryBesideThis());
        if (!library.functions)
            qCWarning(zipLibraryLog).noquote()
                << "The archive library could not be loaded:" << library.problem;
        return library;
    }();
    if (!loaded.functions)
        throw BackupException(QStringLiteral(
            "Orvel's archive library is missing or damaged, so backups can't be written or read. "
            "Reinstall Orvel, then try again."));
    return *loaded.functions;
}

} // namespace orvel
