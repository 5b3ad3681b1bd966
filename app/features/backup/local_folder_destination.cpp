#include "app/features/backup/local_folder_destination.h"

#include "app/core/async/background.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace orvel {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, const QString& why) {
    throw std::runtime_error(
        QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), why).toStdString());
}

// Copies a whole file in chunks to a temporary name beside the target, flushed to disk, then swaps it in.
void copyFile(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) fail(QStringLiteral("Could not read"), from, source.errorString());
    const QString partial = to + QStringLiteral(".partial");
    QFile target(partial);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Could not write"), partial, target.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(buffer.data(), buffer.size());
        if (n < 0) fail(QStringLiteral("Could not read"), from, source.errorString());
        if (n == 0) break;
        if (target.write(buffer.constData(), n) != n) {
            const QString why = target.errorString();
            target.remove();
            fail(QStringLiteral("Could not write"), partial, why);
        }
    }
    target.flush();
#ifdef Q_OS_UNIX
    ::fsync(target.handle());
#endif
    target.close();
    QFile::remove(to);
    if (!QFile::rename(partial, to)) {
        QFile::remove(partial);
        fail(QStringLiteral("Could not write"), to, QStringLiteral("the file could not be replaced"));
    }
}

} // namespace

QCoro::Task<bool> LocalFolderBackupDestination::isReady() {
    co_return !path_.isEmpty() && QFileInfo(path_).isDir();
}

QCoro::Task<std::vector<SnapshotRef>> LocalFolderBackupDestination::listSnapshots() {
    auto list = [path = path_] {
        std::vector<SnapshotRef> snapshots;
        if (path.isEmpty() || !QFileInfo(path).isDir()) return snapshots;
        for (const QFileInfo& info :
             QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (!info.isFile()) continue;
            if (auto ref = BackupFileName::tryParse(info.fileName(), info.absoluteFilePath()))
                snapshots.push_back(*ref);
        }
        sortNewestFirst(snapshots);
        return snapshots;
    };
    std::vector<SnapshotRef> snapshots = co_await runInBackground(std::move(list));
    co_return snapshots;
}

QCoro::Task<void> LocalFolderBackupDestination::upload(QString name, QString archivePath) {
    auto write = [folder = path_, name, archivePath] {
        if (!QDir().mkpath(folder))
            fail(QStringLiteral("Could not create"), folder, QStringLiteral("permission denied"));
        copyFile(archivePath, QDir(folder).filePath(name));
    };
    co_await runInBackground(std::move(write));
}

QCoro::Task<void> LocalFolderBackupDestination::download(SnapshotRef snapshot, QString targetPath) {
    auto read = [from = snapshot.id, targetPath] { copyFile(from, targetPath); };
    co_await runInBackground(std::move(read));
}

QCoro::Task<void> LocalFolderBackupDestination::remove(SnapshotRef snapshot) {
    auto erase = [path = snapshot.id] {
        QFile file(path);
        if (file.exists() && !file.remove())
            fail(QStringLiteral("Could not delete"), path, file.errorString());
    };
    co_await runInBackground(std::move(erase));
}

} // namespace orvel
