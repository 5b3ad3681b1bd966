#include "host/transcription/recordings_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvel::host {

QString recordingsDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    const QString folder = QDir(base).filePath(QStringLiteral("recordings"));
    QDir().mkpath(folder);
    // What was said in meetings is for the user alone.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

std::optional<QString> recordingFileAt(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo file(path);
    const QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile()) return std::nullopt;
    const QString folder = QFileInfo(recordingsDirectory()).canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(resolved).absolutePath() != folder) return std::nullopt;
    return resolved;
}

} // namespace orvel::host
