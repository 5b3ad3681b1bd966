// Drags from other apps over the main window, as Qt delivers them, reaching the library's end of the
// "note_drop" channel played by the test.
#include "engine/protocol/note_drop.h"
#include "host/main_window.h"
#include "host/note_drop/dropped_items.h"
#include "host/note_drop/note_drop_service.h"
#include "tests/support/test_support.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::MethodReply;
namespace note_drop_contract = protocol::note_drop;

// The library's end: it answers positions as told and records every call.
struct Library {
    enum class Answer { Yes, No, Error, NoHandler };

    explicit Library(engine::BinaryMessenger& messenger)
        : channel(messenger, note_drop_contract::channelName()) {
        channel.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
            calls.push_back({call.method, call.arguments});
            if (call.method != note_drop_contract::entered && call.method != note_drop_contract::moved)
                return result.success();
            switch (answer) {
            case Answer::Yes:
                return result.success(true);
            case Answer::No:
                return result.success(false);
            case Answer::Error:
                return result.error(QStringLiteral("boom"), QStringLiteral("Failed"));
            case Answer::NoHandler:
                return result.notImplemented();
            }
        });
    }
    void setActive(ChannelValue active) const {
        ASSERT_EQ(test::await(channel.call(note_drop_contract::setActive.toString(), std::move(active))).kind,
                  MethodReply::Kind::Success);
    }
    QStringList methods() const {
        QStringList names;
        for (const auto& call : calls)
            names << call.first;
        return names;
    }

    engine::MethodChannel channel;
    Answer answer = Answer::Yes;
    std::vector<std::pair<QString, ChannelValue>> calls;
};

// The main window with only note drop started, on a messenger whose other end the test plays.
struct Window {
    Window() {
        window.startServices(pair.first(),
                             {{note_drop_contract::name.toString(), [](const host::ServiceContext& context) {
                                   return std::unique_ptr<host::HostService>(
                                       std::make_unique<host::NoteDropService>(context));
                               }}});
    }
    host::NoteDropService& service() const {
        return *static_cast<host::NoteDropService*>(window.service(note_drop_contract::name.toString()));
    }

    // Each returns whether the window took the event, as Qt tells the dragging app.
    bool enter(QPoint point, const QMimeData& data) {
        QDragEnterEvent event(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    bool move(QPoint point, const QMimeData& data) {
        QDragMoveEvent event(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&window, &event);
    }
    bool drop(QPointF point, const QMimeData& data) {
        QDropEvent event(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    // Lets the library's latest reply arrive.
    void settle() { test::drainEvents(); }

    engine::MessengerPair pair;
    Library library{pair.second()};
    host::MainWindow window;
};

std::unique_ptr<QMimeData> mime(std::initializer_list<std::pair<QString, QByteArray>> formats,
                                const QList<QUrl>& urls = {}) {
    auto data = std::make_unique<QMimeData>();
    if (!urls.isEmpty()) data->setUrls(urls);
    for (const auto& [format, bytes] : formats)
        data->setData(format, bytes);
    return data;
}

QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

TEST(NoteDrop, ReadsWhatADropCarriesFirstKindFirst) {
    const QByteArray png("\x89PNG\r\n\x1a\n-pixels", 16);
    const QUrl page("https://example.com/a%20b?q=1");
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        engine::ChannelList items;
    };
    Case cases[] = {
        {"three files, in order",
         mime({}, {QUrl::fromLocalFile("/home/u/a.png"), QUrl::fromLocalFile("/home/u/b c.pdf"),
                   QUrl::fromLocalFile("/tmp/photo.JPG")}),
         {note_drop_contract::fileItem("/home/u/a.png"), note_drop_contract::fileItem("/home/u/b c.pdf"),
          note_drop_contract::fileItem("/tmp/photo.JPG")}},
        {"files before an image",
         mime({{"image/png", png}}, {QUrl::fromLocalFile("/home/u/a.png")}),
         {note_drop_contract::fileItem("/home/u/a.png")}},
        {"only the local files of a mixed list",
         mime({}, {page, QUrl::fromLocalFile("/home/u/a.png")}),
         {note_drop_contract::fileItem("/home/u/a.png")}},
        {"PNG data and a URL: the image only",
         mime({{"image/png", png}, {"image/tiff", "II*"}}, {page}),
         {note_drop_contract::imageBytesItem(png, ".png")}},
        {"TIFF without PNG",
         mime({{"image/tiff", "II*-tiff"}}),
         {note_drop_contract::imageBytesItem("II*-tiff", ".tiff")}},
        {"the first URL, named by its x-moz-url title",
         mime({{"text/x-moz-url", utf16("https://example.com/a%20b?q=1\nThe page")}},
              {page, QUrl("https://example.com/other")}),
         {note_drop_contract::urlItem(page.toString(QUrl::FullyEncoded), QStringLiteral("The page"))}},
        {"a title from _NETSCAPE_URL",
         mime({{"_NETSCAPE_URL", "mailto:a@b.c\nWrite to A"}}, {QUrl("mailto:a@b.c")}),
         {note_drop_contract::urlItem("mailto:a@b.c", QStringLiteral("Write to A"))}},
        {"a title from _NETSCAPE_URL when x-moz-url has none",
         mime({{"text/x-moz-url", utf16("https://example.com/ns\n")},
               {"_NETSCAPE_URL", "https://example.com/ns\nNS"}},
              {QUrl("https://example.com/ns")}),
         {note_drop_contract::urlItem("https://example.com/ns", QStringLiteral("NS"))}},
        {"a title of another URL is not its name",
         mime({{"text/x-moz-url", utf16("https://example.com/other\nOther")}}, {page}),
         {note_drop_contract::urlItem(page.toString(QUrl::FullyEncoded))}},
        {"a link carried only as x-moz-url",
         mime({{"text/x-moz-url", utf16("https://example.com/x\nX")}}),
         {note_drop_contract::urlItem("https://example.com/x", QStringLiteral("X"))}},
        {"no title", mime({}, {page}), {note_drop_contract::urlItem(page.toString(QUrl::FullyEncoded))}},
        {"nothing readable", mime({{"text/plain", "just words"}, {"image/png", ""}}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelValue(host::droppedItems(*c.data)), ChannelValue(c.items)) << c.name;
}

// One drag each, entering, moving, and dropping where the library said yes.
TEST(NoteDrop, SendsOneDropOfWhatCanGoIntoANoteOnlyWhileActive) {
    const QByteArray png("\x89PNG\r\n\x1a\n-pixels", 16);
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        bool active;
        bool taken;
        engine::ChannelList items;
    };
    Case cases[] = {
        {"three files",
         mime({}, {QUrl::fromLocalFile("/a/1.png"), QUrl::fromLocalFile("/a/2.jpg"),
                   QUrl::fromLocalFile("/a/3.gif")}),
         true,
         true,
         {note_drop_contract::fileItem("/a/1.png"), note_drop_contract::fileItem("/a/2.jpg"),
          note_drop_contract::fileItem("/a/3.gif")}},
        {"PNG data and a URL",
         mime({{"image/png", png}}, {QUrl("https://example.com/")}),
         true,
         true,
         {note_drop_contract::imageBytesItem(png, ".png")}},
        {"a link with its title",
         mime({{"text/x-moz-url", utf16("https://example.com/\nExample")}}, {QUrl("https://example.com/")}),
         true,
         true,
         {note_drop_contract::urlItem("https://example.com/", QStringLiteral("Example"))}},
        {"nothing readable", mime({{"text/plain", "words"}}), true, false, {}},
        {"inactive", mime({}, {QUrl::fromLocalFile("/a/1.png")}), false, false, {}},
    };
    for (const Case& c : cases) {
        Window w;
        w.library.setActive(c.active);
        w.enter({10, 20}, *c.data);
        w.settle();
        w.move({11, 21}, *c.data);
        w.settle();
        w.library.calls.clear();
        EXPECT_EQ(w.drop({12.5, 22}, *c.data), c.taken) << c.name;
        w.settle();
        if (c.items.empty()) {
            EXPECT_TRUE(w.library.calls.empty())
                << c.name << ": " << w.library.methods().join(' ').toStdString();
            continue;
        }
        ASSERT_EQ(w.library.methods(), QStringList{"drop"}) << c.name;
        EXPECT_EQ(w.library.calls[0].second, note_drop_contract::encodeDrop({12.5, 22}, c.items)) << c.name;
    }
}

TEST(NoteDrop, AnswersEachPositionFromTheReplyToTheOneBefore) {
    Window w;
    const auto data = mime({}, {QUrl::fromLocalFile("/a/1.png")});
    w.library.setActive(true);

    // The first position has no answer yet; Qt's move to the same point asks nothing more.
    EXPECT_FALSE(w.enter({10, 20}, *data));
    EXPECT_FALSE(w.move({10, 20}, *data));
    w.settle();
    ASSERT_EQ(w.library.methods(), QStringList{"entered"});
    EXPECT_EQ(w.library.calls[0].second, note_drop_contract::encodePoint({10, 20}));
    EXPECT_TRUE(w.service().libraryAccepts());
    EXPECT_TRUE(w.move({30, 40}, *data));
    w.settle();

    // Refusals of every kind count from the next position on. The library answers a position when its
    // call arrives, at settle.
    for (const Library::Answer refusal :
         {Library::Answer::No, Library::Answer::Error, Library::Answer::NoHandler}) {
        w.library.answer = refusal;
        EXPECT_TRUE(w.move({31, 41}, *data)) << int(refusal); // the yes to (30, 40)
        w.settle();
        EXPECT_FALSE(w.move({32, 42}, *data)) << int(refusal);
        w.library.answer = Library::Answer::Yes;
        w.settle();
        EXPECT_TRUE(w.move({33, 43}, *data)) << int(refusal);
        w.settle();
    }

    // Turned off mid-drag: the next position is refused and asks nothing.
    w.library.setActive(false);
    w.library.calls.clear();
    EXPECT_FALSE(w.move({34, 44}, *data));
    EXPECT_FALSE(w.drop({34, 44}, *data));
    w.settle();
    EXPECT_TRUE(w.library.calls.empty());
}

TEST(NoteDrop, LeavingResetsTheAnswerAndTellsTheLibraryOnlyWhileActive) {
    Window w;
    const auto data = mime({}, {QUrl::fromLocalFile("/a/1.png")});
    w.library.setActive(true);
    w.enter({10, 20}, *data);
    w.settle();
    ASSERT_TRUE(w.service().libraryAccepts());

    w.leave();
    EXPECT_FALSE(w.service().libraryAccepts());
    w.settle();
    EXPECT_EQ(w.library.methods(), (QStringList{"entered", "exited"}));
    EXPECT_EQ(w.library.calls[1].second, ChannelValue());
    // Back in: refused until the library answers again.
    EXPECT_FALSE(w.enter({10, 20}, *data));
    w.settle();

    w.library.setActive(false);
    w.library.calls.clear();
    w.leave();
    w.settle();
    EXPECT_TRUE(w.library.calls.empty());
    EXPECT_FALSE(w.service().libraryAccepts());
}

TEST(NoteDrop, SetActiveTakesOnlyTheBooleanTrue) {
    Window w;
    for (const auto& [value, active] :
         {std::pair{ChannelValue(true), true}, std::pair{ChannelValue(), false},
          std::pair{ChannelValue(1), false}, std::pair{ChannelValue("true"), false}}) {
        w.library.setActive(value);
        EXPECT_EQ(w.service().isActive(), active) << engine::debugString(value).toStdString();
    }
}

TEST(NoteDrop, WithoutTheServiceEveryDragIsRefused) {
    engine::MessengerPair pair;
    Library library(pair.second());
    host::MainWindow window;
    window.startServices(pair.first(), {host::emptyStep(note_drop_contract::name.toString())});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/a/1.png")});
    QDragEnterEvent enter({1, 1}, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop({1, 1}, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
    test::drainEvents();
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_TRUE(library.calls.empty());
}

} // namespace
} // namespace orvel
