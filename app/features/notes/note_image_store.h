#pragma once

#include "app/core/database/daos/notes_dao.h"
#include "app/core/state/provider.h"
#include "app/core/storage/app_data_directory_provider.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

// An image that could not be stored; what() is a sentence the caller can show.
class NoteImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The images of notes: files in the folder "note-images" of the app-data directory, each named by a new
// random UUID and the lower-case extension of its source. A note's "image" embed holds the relative path
// "note-images/<name>" (or, from elsewhere, an absolute path, used as it is).
class NoteImageStore {
public:
    static constexpr const char* folderName = "note-images";

    explicit NoteImageStore(QString appDataDirectory);

    const QString& appDataDirectory() const { return appDataDirectory_; }
    // The absolute path of the image folder.
    QString folder() const;

    // Copies a regular file into the folder; its relative path. File work runs off the UI thread.
    QCoro::Task<QString> importImage(QString sourcePath) const;
    // Writes the bytes into the folder, flushed to disk before completing; its relative path. The
    // extension ("PNG", ".png", "") is lower-cased and dotted; one other than a dot and 1 to 10 letters or
    // digits fails with NoteImageError.
    QCoro::Task<QString> importImageBytes(QByteArray bytes, QString extension) const;

    // The absolute path of an embed path: an absolute one as it is, a relative one under the app-data
    // directory.
    QString resolve(const QString& path) const;

    // The data of every "image" embed of a stored body, in document order, duplicates kept; empty for
    // blank content and content that is not a JSON array.
    static QStringList imagePathsIn(const QString& content);

    // Deletes the image files of a deleted note's body, once its row is gone: only regular files that lie
    // inside the image folder (after resolving "..", and symbolic links), and only those no other note's
    // body still names. Missing files and file-system errors are skipped.
    QCoro::Task<void> deleteImagesIn(QString content, std::shared_ptr<NotesDao> notesDao) const;

private:
    QString appDataDirectory_;
};

inline const Provider<std::shared_ptr<const NoteImageStore>> noteImageStoreProvider{
    "noteImageStoreProvider",
    [](Ref& ref) { return std::make_shared<const NoteImageStore>(ref.watch(appDataDirectoryProvider)); }};

} // namespace orvel
