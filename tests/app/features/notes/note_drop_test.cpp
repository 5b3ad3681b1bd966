#include "app/features/notes/note_drop.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using test::textOp;

namespace {
ChannelValue fileItem(const QString& path) {
    return mapOf({{"kind", "file"}, {"path", path}});
}
ChannelValue urlItem(const QString& url, ChannelValue name = {}) {
    if (name.isNull()) return mapOf({{"kind", "url"}, {"url", url}});
    return mapOf({{"kind", "url"}, {"url", url}, {"name", name}});
}
ChannelValue at(double x, double y, ChannelValue items = {}) {
    if (items.isNull()) return mapOf({{"x", x}, {"y", y}});
    return mapOf({{"x", x}, {"y", y}, {"items", items}});
}

// An open note: a plain document behind the drop region, and the image store of a temporary folder.
struct DropFixture {
    test::ChannelPair channels;
    test::FakeNativeChannel native{channels.native, u"note_drop"};
    QTemporaryDir appData;
    std::shared_ptr<const NoteImageStore> store = std::make_shared<NoteImageStore>(appData.path());
    NoteDocumentEditor editor{test::documentOf({textOp("Notes: \n")}), NoteSelection::caret(7)};
    std::vector<NoteDropPayload> delivered;

    std::unique_ptr<NoteDropRegion> open() {
        auto region = std::make_unique<NoteDropRegion>(channels.library, [this](NoteDropPayload payload) {
            delivered.push_back(payload);
            return applyNoteDrop(editor, std::move(payload), store);
        });
        region->setWindowRect(QRectF(100, 50, 400, 300));
        return region;
    }
    QString body() const { return QString::fromStdString(test::jsonOf(editor.document().toOperations())); }
};
} // namespace

TEST(NoteDrop, ResolvesOnlyImagesAndWebOrMailLinks) {
    const struct {
        const char* name;
        ChannelValue item;
        std::optional<NoteDropPayload> payload;
    } cases[] = {
        {"an image file in capitals", fileItem("/tmp/photo.JPG"), DroppedImageFile{"/tmp/photo.JPG"}},
        {"heic", fileItem("/a/b.heic"), DroppedImageFile{"/a/b.heic"}},
        {"a pdf", fileItem("/tmp/roadmap.pdf"), std::nullopt},
        {"no extension", fileItem("/tmp/png"), std::nullopt},
        {"path not text", mapOf({{"kind", "file"}, {"path", 3}}), std::nullopt},
        {"image bytes", mapOf({{"kind", "imageBytes"}, {"bytes", QByteArray("x")}, {"extension", "png"}}),
         DroppedImageBytes{"x", "png"}},
        {"no bytes", mapOf({{"kind", "imageBytes"}, {"bytes", QByteArray()}, {"extension", "png"}}),
         std::nullopt},
        {"bytes without extension", mapOf({{"kind", "imageBytes"}, {"bytes", QByteArray("x")}}),
         std::nullopt},
        {"https with a name", urlItem("https://x.org/a", "A"), DroppedLink{"https://x.org/a", "A"}},
        {"mailto", urlItem("mailto:a@b.co"), DroppedLink{"mailto:a@b.co", std::nullopt}},
        {"upper-case scheme", urlItem("HTTP://x.org"), DroppedLink{"HTTP://x.org", std::nullopt}},
        {"a name that is not text", urlItem("http://x.org", 5), DroppedLink{"http://x.org", std::nullopt}},
        {"ftp", urlItem("ftp://x.org/f"), std::nullopt},
        {"relative", urlItem("docs/readme"), std::nullopt},
        {"javascript", urlItem("javascript:alert(1)"), std::nullopt},
        {"unknown kind", mapOf({{"kind", "text"}, {"text", "hi"}}), std::nullopt},
        {"not a map", "file", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveDroppedItem(c.item), c.payload) << c.name;
}

TEST(NoteDrop, AnswersDragsOnlyOverTheLaidOutBody) {
    DropFixture f;
    auto region = f.open();
    QSignalSpy hovering(region.get(), &NoteDropRegion::hoveringChanged);
    const struct {
        const char* name;
        const char* method;
        ChannelValue arguments;
        ChannelValue answer;
        bool hovering;
    } steps[] = {
        {"outside, left of the body", "entered", at(99, 60), false, false},
        {"over it", "moved", at(100, 50), true, true},
        {"the far edge is outside", "moved", at(500, 60), false, false},
        {"integers are numbers too", "moved", mapOf({{"x", 499}, {"y", 349}}), true, true},
        {"a missing coordinate", "moved", mapOf({{"x", 200}}), false, false},
        {"no arguments", "entered", {}, false, false},
        {"back over it", "entered", at(300, 200), true, true},
        {"exited", "exited", {}, {}, false},
    };
    for (const auto& s : steps) {
        test::expectSuccess(f.native.callLibrary(s.method, s.arguments), s.answer);
        EXPECT_EQ(region->isHovering(), s.hovering) << s.name;
    }
    EXPECT_EQ(hovering.count(), 6);

    region->clearWindowRect();
    test::expectSuccess(f.native.callLibrary("entered", at(300, 200)), false);
    EXPECT_EQ(f.native.callLibrary("paste", {}).kind, engine::MethodReply::Kind::NotImplemented);
}

TEST(NoteDrop, DropsInsertTheUsableItemsInOrder) {
    DropFixture f;
    auto region = f.open();
    const QString photo = QDir(f.appData.path()).filePath("photo.JPG");
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    const ChannelValue items = ChannelList{fileItem("/tmp/roadmap.pdf"), fileItem(photo), "junk",
                                           urlItem("ftp://x.org"), urlItem("docs/a")};

    test::expectSuccess(f.native.callLibrary("entered", at(150, 60)), true);
    test::expectSuccess(f.native.callLibrary("drop", at(10, 10, items)), false);
    EXPECT_FALSE(region->isHovering()) << "a drop ends the hover, wherever it lands";
    EXPECT_TRUE(f.delivered.empty()) << "outside the body nothing is taken";

    test::expectSuccess(f.native.callLibrary("drop", at(150, 60, ChannelList{urlItem("ftp://x.org")})),
                        false);
    test::expectSuccess(f.native.callLibrary("drop", at(150, 60, items)), true);
    ASSERT_EQ(f.delivered.size(), 1u);
    const auto images = NoteImageStore::imagePathsIn(f.body());
    ASSERT_EQ(images.size(), 1);
    EXPECT_TRUE(images[0].endsWith(".jpg")) << images[0].toStdString();
    EXPECT_EQ(QFile(f.store->resolve(images[0])).size(), 4);

    // Links land one after the other behind the image, on a line of their own, each followed by a space.
    test::expectSuccess(
        f.native.callLibrary(
            "drop",
            at(150, 60, ChannelList{urlItem("mailto:a@b.co"), urlItem("https://x.org/plan", "  Plan  ")})),
        true);
    EXPECT_EQ(f.body(), QString::fromStdString(test::jsonOf(
                            {textOp("Notes: \n"), test::embedOp("image", images[0]), textOp("\n"),
                             textOp("mailto:a@b.co", {{"link", "mailto:a@b.co"}}), textOp(" "),
                             textOp("Plan", {{"link", "https://x.org/plan"}}), textOp(" \n")})));
}

TEST(NoteDrop, OneRegionAnswersAtATimeAndTheNativeSideIsTold) {
    DropFixture f;
    f.native.answerNotImplemented("setActive"); // a host without the channel changes nothing
    auto first = f.open();
    auto second = f.open();
    EXPECT_EQ(NoteDropRegion::active(), second.get());
    ASSERT_TRUE(f.native.waitForCalls(2));

    first.reset(); // the older editor closes: the newer one keeps the channel
    test::expectSuccess(f.native.callLibrary("entered", at(150, 60)), true);
    EXPECT_TRUE(second->isHovering());
    EXPECT_EQ(NoteDropRegion::active(), second.get());

    second.reset();
    ASSERT_TRUE(f.native.waitForCalls(3));
    EXPECT_EQ(f.native.methods(), (QStringList{"setActive", "setActive", "setActive"}));
    EXPECT_EQ(f.native.calls()[0].arguments, ChannelValue(true));
    EXPECT_EQ(f.native.calls()[2].arguments, ChannelValue(false));
    EXPECT_EQ(NoteDropRegion::active(), nullptr);
    EXPECT_EQ(f.native.callLibrary("entered", at(150, 60)).kind, engine::MethodReply::Kind::NotImplemented);
}
