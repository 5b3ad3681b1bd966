#include "app/features/notes/note_image_store.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/support/database_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace orvel;
using test::embedOp;
using test::textOp;

namespace {
void imageStoreWriteFile(const QString& path, const QByteArray& bytes = "img") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray imageStoreReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString bodyWithImages(const QStringList& paths) {
    QJsonArray operations;
    for (const auto& path : paths) {
        operations.append(embedOp("image", path));
        operations.append(textOp("\n"));
    }
    return QString::fromStdString(test::jsonOf(operations));
}

// The app-data folder is the database's own, so the store sits beside "orvel.sqlite" as in the app.
struct StoreFixture : test::DatabaseFixture {
    QString appData = dir.path();
    NoteImageStore store{appData};
    std::shared_ptr<NotesDao> dao{std::shared_ptr<NotesDao>(), &db->notesDao()};
    QTemporaryDir elsewhere;

    QString image(const QString& name) const { return appData + QStringLiteral("/note-images/") + name; }
    void addNote(const QString& id, const QString& content) {
        auto note = NotesCompanion::insert(id);
        note.id = id;
        note.content = content;
        test::await(dao->upsertNote(note));
    }
};
} // namespace

TEST(NoteImageStore, ImportCopiesARegularFileUnderANewNameWithTheLowerCaseExtension) {
    StoreFixture f;
    const QString source = f.elsewhere.filePath(QStringLiteral("Photo.JPG"));
    imageStoreWriteFile(source, "jpeg bytes");
    const QString path = test::await(f.store.importImage(source));
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("\\Anote-images/[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\.jpg\\z"))
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    EXPECT_EQ(imageStoreReadFile(f.store.resolve(path)), QByteArray("jpeg bytes"));
    EXPECT_NE(test::await(f.store.importImage(source)), path) << "every import gets a name of its own";

    const QString plain = f.elsewhere.filePath(QStringLiteral("scan"));
    imageStoreWriteFile(plain);
    EXPECT_FALSE(test::await(f.store.importImage(plain)).contains(u'.'));

    EXPECT_THROW(test::await(f.store.importImage(f.elsewhere.path())), NoteImageError) << "a folder";
    EXPECT_THROW(test::await(f.store.importImage(QStringLiteral("/dev/zero"))), NoteImageError) << "a device";
    EXPECT_THROW(test::await(f.store.importImage(f.elsewhere.filePath("missing.png"))), NoteImageError);
    EXPECT_EQ(QDir(f.store.folder()).entryList(QDir::Files).size(), 3);
}

TEST(NoteImageStore, ImportBytesTakesOnlyASafeExtension) {
    StoreFixture f;
    const struct {
        QString extension;
        std::optional<QString> stored; // none: refused
    } cases[] = {
        {"PNG", ".png"},
        {".tiff", ".tiff"},
        {"", ""},
        {".JPEG", ".jpeg"},
        {"heic2", ".heic2"},
        {"../x", std::nullopt},
        {"a/b", std::nullopt},
        {".", std::nullopt},
        {"..png", std::nullopt},
        {"p n g", std::nullopt},
        {".abcdefghijk", std::nullopt},
        {"é", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        if (!c.stored) {
            EXPECT_THROW(test::await(f.store.importImageBytes("x", c.extension)), NoteImageError);
            continue;
        }
        const QString path = test::await(f.store.importImageBytes("bytes", c.extension));
        const QString name = path.mid(QStringLiteral("note-images/").size());
        EXPECT_EQ(name.mid(36), *c.stored);
        EXPECT_EQ(imageStoreReadFile(f.image(name)), QByteArray("bytes"));
    }
    EXPECT_EQ(QDir(f.store.folder()).entryList(QDir::Files).size(), 5) << "nothing written for a refusal";
}

TEST(NoteImageStore, ResolvesAndFindsImagePaths) {
    StoreFixture f;
    EXPECT_EQ(f.store.resolve(QStringLiteral("note-images/a.png")), f.image(QStringLiteral("a.png")));
    EXPECT_EQ(f.store.resolve(QStringLiteral("/pics/a.png")), QStringLiteral("/pics/a.png"));
    EXPECT_EQ(NoteImageStore::imagePathsIn(bodyWithImages({"b.png", "/x/a.png", "b.png"})),
              (QStringList{"b.png", "/x/a.png", "b.png"}));
    for (const char* content : {"", "  ", "not json", R"({"insert":{"image":"a.png"}})",
                                R"([{"insert":{"image":7}},{"insert":"\n"}])"})
        EXPECT_TRUE(NoteImageStore::imagePathsIn(QString::fromUtf8(content)).isEmpty()) << content;
}

TEST(NoteImageStore, DeletesOnlyUnsharedFilesInsideTheImageFolder) {
    StoreFixture f;
    namespace fs = std::filesystem;
    const QString own = f.image("own.png"), shared = f.image("shared.png");
    const QString sibling = f.appData + "/note-images-old/c.png";
    const QString outside = f.elsewhere.filePath("outside.png");
    for (const auto& path : {own, shared, sibling, outside, f.elsewhere.filePath("dir/inner.png")})
        imageStoreWriteFile(path);
    fs::create_symlink(outside.toStdString(), f.image("link.png").toStdString());
    fs::create_directory_symlink(f.elsewhere.filePath("dir").toStdString(), f.image("dir").toStdString());

    const QString body =
        bodyWithImages({"note-images/own.png", "note-images/shared.png", "note-images/../orvel.sqlite",
                        "note-images/../note-images-old/c.png", sibling, outside, "note-images/link.png",
                        "note-images/dir/inner.png", "note-images/gone.png", "note-images", "note-images/"});
    f.addNote("other", bodyWithImages({f.image("shared.png")})); // the same file by its absolute path
    f.addNote("deleted", body);
    test::await(f.dao->deleteNote("deleted"));

    test::await(f.store.deleteImagesIn(body, f.dao));
    EXPECT_FALSE(QFileInfo::exists(own));
    for (const auto& kept : {shared, f.filePath(), sibling, outside, f.elsewhere.filePath("dir/inner.png")})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(f.image("link.png")).isSymLink());
    EXPECT_TRUE(QFileInfo(f.store.folder()).isDir());

    // Once no note names it, the shared file goes too.
    test::await(f.dao->deleteNote("other"));
    test::await(f.store.deleteImagesIn(body, f.dao));
    EXPECT_FALSE(QFileInfo::exists(shared));
    EXPECT_TRUE(QFileInfo::exists(f.filePath()));
    test::await(f.store.deleteImagesIn(QStringLiteral("not json"), f.dao));
}
