// The Read Later screen and the Today card on screen, in both themes, without a QML warning; with
// ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/shared/widgets/articles/read_later_model.h"
#include "tests/support/articles_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.ReadLater

ApplicationWindow {
    width: 900
    height: 760
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property bool card: false

    Loader {
        anchors.fill: parent
        anchors.margins: card ? 24 : 0
        source: card ? "qrc:/qt/qml/Orvel/Widgets/TodayReadingSection.qml"
                     : "qrc:/qt/qml/Orvel/ReadLater/ReadLaterScreen.qml"
    }
}
)";

class ReadLaterView : public ArticlesFixture {
protected:
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    void open(bool card = false) {
        closeWindow();
        QString error;
        window = showQmlWindow(engine, container, host, &error, {}, {{"card", card}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
    }
    // Images hand their textures to the window to release on its next frame: give them that frame.
    void closeWindow() {
        drainEvents();
        if (window) {
            // Rows replaced on the last change release their textures on the frames after.
            for (int frame = 0; frame < 3; ++frame) {
                window->grabWindow();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                drainEvents();
            }
        }
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }
    void TearDown() override {
        closeWindow();
        // The render loop frees textures of a closed window on its next frame, whichever window draws it.
        QQuickWindow last;
        last.resize(10, 10);
        last.show();
        last.grabWindow();
        drainEvents();
    }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    QString text(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    void shot(const QString& name) {
        window->grabWindow();
        drainEvents();
        EXPECT_TRUE(saveScreenshot(window.get(), name));
    }
    ReadLaterModel* model() const { return window->findChild<ReadLaterModel*>(); }
};

} // namespace

TEST_F(ReadLaterView, ShowsTheListsInBothThemes) {
    QmlWarnings warnings;
    web.on("GET", "/story", htmlReply(R"(<meta property="og:title" content="How queues stay short">
        <meta property="og:site_name" content="Systems Weekly"><link rel="icon" href="/i.png">
        <meta property="og:image" content="/p.png">)"));
    web.on("GET", "/i.png", Reply::text(200, imageBytes(32, 32), "image/png"));
    web.on("GET", "/p.png", Reply::text(200, imageBytes(800, 500), "image/png"));
    web.on("GET", "/favicon.ico", Reply::empty(404));

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        open();
        useTheme(mode);
        if (mode == ThemeMode::light) {
            ASSERT_TRUE(waitUntil([&] { return find("read-later-empty"); }));
            shot("read-later-empty" + suffix);
            // Only a read article: an empty queue says so and the read list stays folded.
            const Article read = insert("https://example.com/done", "Finished piece");
            await(service().markRead(read.id));
            ASSERT_TRUE(waitUntil([&] { return find("read-later-read-toggle"); }));
            // The lists arrive on their own emissions: wait for the queue's text, not only the toggle.
            EXPECT_TRUE(waitUntil([&] { return text("read-later-queue-empty") == "Nothing unread."; }))
                << text("read-later-queue-empty").toStdString();
            EXPECT_FALSE(find("read-later-section-read"));
            // One for today, nothing queued.
            const Article today = insert(web.url("/story").toString());
            await(enricher().enrich(today));
            await(service().readToday(today.id));
            ASSERT_TRUE(waitUntil([&] { return find("read-later-section-today"); }));
            EXPECT_TRUE(waitUntil([&] { return text("read-later-queue-empty") == "Nothing else waiting."; }))
                << text("read-later-queue-empty").toStdString();
            const Article queued = insert("https://example.org/later", "A long read for the weekend");
            await(service().markRead(queued.id));
            await(service().markUnread(queued.id));
            await(dao().updateNote(queued.id, QStringLiteral("Sent by Grace")));
            ASSERT_TRUE(waitUntil([&] { return !find("read-later-queue-empty"); }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return find("read-later-section-today"); }));
        }
        ASSERT_TRUE(waitUntil([&] { return find("article-thumbnail"); })) << "a wide row shows its preview";
        shot("read-later-lists" + suffix);
        model()->toggleRead();
        ASSERT_TRUE(waitUntil([&] { return find("read-later-section-read"); }));
        shot("read-later-read-open" + suffix);
    }

    // A narrow window: rows under 480 pixels never show the preview.
    window->resize(460, 700);
    drainEvents();
    ASSERT_TRUE(waitUntil([&] { return !find("article-thumbnail"); }));
    shot("read-later-narrow-dark");
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(ReadLaterView, TheTodayCardShowsOnlyTodaysArticles) {
    QmlWarnings warnings;
    open(true);
    const Article a = insert("https://example.com/today", "Read this first");
    drainEvents();
    EXPECT_FALSE(find("article-" + a.id));
    await(service().readToday(a.id));
    ASSERT_TRUE(waitUntil([&] { return find("article-" + a.id); }));
    EXPECT_TRUE(find("today-reading-all"));
    shot("today-reading-card-light");
    await(service().markRead(a.id));
    ASSERT_TRUE(waitUntil([&] { return !find("article-" + a.id); })) << "read: gone from the card";
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
