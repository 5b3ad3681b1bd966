#pragma once

#include "app/core/database/tables/articles.h"
#include "app/core/state/provider.h"
#include "app/core/storage/app_data_directory_provider.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace orvel {

// The icons and preview images of saved articles: files in "article-images" of the app-data directory,
// each named by a new random UUID and its extension. Rows hold "article-images/<name>". A row whose
// path points anywhere else (a backup from elsewhere, an edited file) gets no image and no file of it
// is ever read or deleted.
class ArticleImageStore {
public:
    static constexpr const char* folderName = "article-images";

    explicit ArticleImageStore(QString appDataDirectory);

    // The absolute path of the folder.
    QString folder() const;

    // Writes the bytes whole to a new file; its relative path. Throws std::runtime_error when the file
    // cannot be written. Runs on any thread.
    QString write(const QByteArray& bytes, const QString& extension) const;
    // The absolute path of a stored relative path, or none when it does not lie inside the folder.
    std::optional<QString> resolve(const QString& relativePath) const;
    // Deletes one stored file; a path outside the folder and a missing file are ignored.
    void deleteStored(const QString& relativePath) const;
    // Deletes the article's icon, then its image.
    void deleteFor(const Article& article) const;

private:
    QString appDataDirectory_;
};

inline const Provider<std::shared_ptr<const ArticleImageStore>> articleImageStoreProvider{
    "articleImageStoreProvider",
    [](Ref& ref) { return std::make_shared<const ArticleImageStore>(ref.watch(appDataDirectoryProvider)); }};

} // namespace orvel
