#include "app/features/notes/note_image_store.h"

#include "app/core/async/background.h"
#include "app/core/notes/note_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUuid>
#include <functional>

namespace orvel {

namespace {
QString newImageName(const QString& extension) {
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + extension;
}

QString relativeImagePath(const QString& name) {
    return QLatin1String(NoteImageStore::folderName) + u'/' + name;
}

void ensureFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) throw NoteImageError("The image folder could not be created.");
}

// Writes through a temporary file that is synced to disk and renamed into place on commit.
void writeImageFile(const QString& path, const std::function<bool(QSaveFile&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw NoteImageError("The image could not be saved.");
}

// The path with "." and ".." resolved, without following links.
QString normalized(const QString& path) {
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

bool isInside(const QString& path, const QString& folder) {
    return path.size() > folder.size() + 1 && path.startsWith(folder + u'/');
}

void deleteInsideFolder(const QStringList& paths, const QString& folder) {
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty()) return;
    for (const auto& path : paths) {
        const QFileInfo info(path);
        if (info.isSymLink()) continue;
        const QString real = info.canonicalFilePath(); // empty when missing
        if (real.isEmpty() || !isInside(real, realFolder) || !QFileInfo(real).isFile()) continue;
        QFile::remove(real);
    }
}
} // namespace

NoteImageStore::NoteImageStore(QString appDataDirectory) : appDataDirectory_(std::move(appDataDirectory)) {}

QString NoteImageStore::folder() const {
    return QDir::cleanPath(QDir(appDataDirectory_).absoluteFilePath(QLatin1String(folderName)));
}

QCoro::Task<QString> NoteImageStore::importImage(QString sourcePath) const {
    const QString fileName = QFileInfo(sourcePath).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString name = newImageName(dot >= 0 ? fileName.mid(dot).toLower() : QString());
    auto copy = [source = sourcePath, folder = folder(), name] {
        // Following a link to a regular file is fine; a folder, a device or a pipe is not an image file.
        if (!QFileInfo(source).isFile()) throw NoteImageError("That file can't be added as an image.");
        QFile input(source);
        if (!input.open(QIODevice::ReadOnly)) throw NoteImageError("That image file can't be read.");
        ensureFolder(folder);
        writeImageFile(QDir(folder).filePath(name), [&input](QSaveFile& output) {
            while (!input.atEnd()) {
                const QByteArray chunk = input.read(1 << 20);
                if (chunk.isEmpty() && input.error() != QFileDevice::NoError) return false;
                if (output.write(chunk) != chunk.size()) return false;
            }
            return true;
        });
    };
    co_await runInBackground(std::move(copy));
    co_return relativeImagePath(name);
}

QCoro::Task<QString> NoteImageStore::importImageBytes(QByteArray bytes, QString extension) const {
    QString ext = extension.toLower();
    if (!ext.isEmpty() && !ext.startsWith(u'.')) ext.prepend(u'.');
    static const QRegularExpression allowed(QStringLiteral("\\A(\\.[a-z0-9]{1,10})?\\z"));
    if (!allowed.match(ext).hasMatch()) throw NoteImageError("That kind of image can't be stored.");
    const QString name = newImageName(ext);
    auto write = [bytes = std::move(bytes), folder = folder(), name] {
        ensureFolder(folder);
        writeImageFile(QDir(folder).filePath(name),
                       [&bytes](QSaveFile& output) { return output.write(bytes) == bytes.size(); });
    };
    co_await runInBackground(std::move(write));
    co_return relativeImagePath(name);
}

QString NoteImageStore::resolve(const QString& path) const {
    if (QDir::isAbsolutePath(path)) return path;
    return QDir(appDataDirectory_).filePath(path);
}

QStringList NoteImageStore::imagePathsIn(const QString& content) {
    if (content.trimmed().isEmpty()) return {};
    const auto parsed = notes::parseJsonContainer(content);
    if (!parsed || !parsed->isArray()) return {};
    QStringList paths;
    for (const QJsonValue& element : parsed->toArray()) {
        const QJsonValue image =
            element.toObject().value(QLatin1String("insert")).toObject().value(QLatin1String("image"));
        if (image.isString()) paths << image.toString();
    }
    return paths;
}

QCoro::Task<void> NoteImageStore::deleteImagesIn(QString content, std::shared_ptr<NotesDao> notesDao) const {
    const QString imageFolder = folder();
    QStringList candidates;
    for (const auto& path : imagePathsIn(content)) {
        const QString file = normalized(resolve(path));
        if (isInside(file, imageFolder) && !candidates.contains(file)) candidates << file;
    }
    if (candidates.isEmpty()) co_return;

    // Keep what another note still shows. The file name, as JSON writes it unescaped, finds every body
    // that may name the file; each of those is then read properly.
    QStringList unused;
    for (const auto& file : candidates) {
        const QString fileName = QFileInfo(file).fileName();
        static const QRegularExpression escaped(QStringLiteral("[\\\\\"\\x00-\\x1f]"));
        const QString needle = fileName.contains(escaped) ? QStringLiteral("\"image\"") : fileName;
        const std::vector<QString> others = co_await notesDao->getContentsContaining(needle);
        bool named = false;
        for (const auto& other : others) {
            for (const auto& path : imagePathsIn(other))
                named = named || normalized(resolve(path)) == file;
            if (named) break;
        }
        if (!named) unused << file;
    }
    if (unused.isEmpty()) co_return;
    auto remove = [unused, imageFolder] {
        QDir().mkpath(imageFolder);
        deleteInsideFolder(unused, imageFolder);
    };
    co_await runInBackground(std::move(remove));
}

} // namespace orvel
