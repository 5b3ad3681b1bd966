#include "host/transcription/recordings_folder.h"

#include "host/transcription/audio_path_convention.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace orvel::host {

namespace {

void deleteIfRecording(const QString& path) {
    const QFileInfo entry(path);
    const QString name = entry.fileName();
    if (path.isEmpty() || !entry.isAbsolute() || name.isEmpty() || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return;
    const QString folder = QFileInfo(recordingsDirectory()).canonicalFilePath();
    // The folder holding the entry, not what the entry points to.
    if (folder.isEmpty() || QFileInfo(entry.absolutePath()).canonicalFilePath() != folder) return;
    if (entry.isDir() && !entry.isSymLink()) return;
    // unlink removes a link itself.
    ::unlink(QFile::encodeName(QDir(folder).filePath(name)).constData());
}

} // namespace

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

void deleteRecording(const QString& micPath) {
    deleteIfRecording(micPath);
    deleteIfRecording(AudioPathConvention::systemAudioPath(micPath));
}

} // namespace orvel::host
