#include "app/core/articles/article_image_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <stdexcept>

namespace orvel {

ArticleImageStore::ArticleImageStore(QString appDataDirectory)
    : appDataDirectory_(std::move(appDataDirectory)) {}

QString ArticleImageStore::folder() const {
    return QDir(appDataDirectory_).filePath(QLatin1String(folderName));
}

QString ArticleImageStore::write(const QByteArray& bytes, const QString& extension) const {
    if (!QDir().mkpath(folder()))
        throw std::runtime_error(QStringLiteral("Could not create %1").arg(folder()).toStdString());
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' + extension;
    QSaveFile file(QDir(folder()).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Could not write an article image: %1").arg(file.errorString()).toStdString());
    return QLatin1String(folderName) + u'/' + name;
}

std::optional<QString> ArticleImageStore::resolve(const QString& relativePath) const {
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath)) return std::nullopt;
    const QString path = QDir::cleanPath(QDir(appDataDirectory_).filePath(relativePath));
    const QString inside = QDir::cleanPath(folder()) + u'/';
    if (!path.startsWith(inside)) return std::nullopt;
    // A link inside the folder must not lead out of it either.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        const QString canonicalFolder = QFileInfo(folder()).canonicalFilePath() + u'/';
        if (target.isEmpty() || !target.startsWith(canonicalFolder)) return std::nullopt;
    }
    return path;
}

void ArticleImageStore::deleteStored(const QString& relativePath) const {
    if (const auto path = resolve(relativePath)) QFile::remove(*path);
}

void ArticleImageStore::deleteFor(const Article& article) const {
    if (article.faviconPath) deleteStored(*article.faviconPath);
    if (article.imagePath) deleteStored(*article.imagePath);
}

} // namespace orvel
