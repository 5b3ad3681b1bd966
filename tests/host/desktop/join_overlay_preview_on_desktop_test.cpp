// The Meetings pane's preview in Orvel with the real App library, on an X server with openbox: the sample
// cards come up in one window per screen, and Escape takes them down through the library's "dismiss",
// with nothing written to the database.
#include "host/join_overlay/join_overlay_windows.h"
#include "host/main_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>
// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvel {
namespace {

// A key pressed and let go on the keyboard, through the X server.
void pressKey(KeySym key) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, 0);
    XCloseDisplay(display);
}

// A click of the pointer's first button at the point of the screen, through the X server.
void clickOnScreen(const QPoint& at) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, 0);
    XCloseDisplay(display);
}

// Every file of the app's data folder and what it holds.
QByteArray dataFingerprint() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    for (const QString& name : folder.entryList({QStringLiteral("*.sqlite*")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        hash.addData(name.toUtf8());
        hash.addData(file.readAll());
    }
    return hash.result().toHex();
}

std::vector<host::JoinOverlayWindow*> overlayWindows() {
    std::vector<host::JoinOverlayWindow*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* overlayWindow = qobject_cast<host::JoinOverlayWindow*>(window);
            overlayWindow && overlayWindow->isVisible())
            windows.push_back(overlayWindow);
    return windows;
}

QStringList textsIn(QQuickItem* item) {
    QStringList texts;
    if (!item || !item->isVisible()) return texts;
    if (item->inherits("QQuickText")) texts << item->property("text").toString();
    for (QQuickItem* child : item->childItems())
        texts << textsIn(child);
    return texts;
}

// Warnings of the overlay's that the run printed.
QStringList& overlayMessages() {
    static QStringList messages;
    return messages;
}

TEST(JoinOverlayOnDesktop, ThePreviewInSettingsCoversEveryScreenAndEscapeClosesItThroughTheLibrary) {
    static QtMessageHandler previous = nullptr;
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (context.category && QByteArray(context.category) == "orvel.join_overlay")
                overlayMessages() << text;
            if (previous) previous(type, context, text);
        });
    host::MainWindow window;
    QString error;
    ASSERT_TRUE(window.start(orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE)), &error))
        << error.toStdString();
    window.show();
    window.requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return window.isActive(); }, 30000));
    const auto find = [&](const char* name) {
        return test::findVisibleItem(&window, QString::fromLatin1(name));
    };
    const auto scrollTo = [](QQuickItem* item) {
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable")) continue;
            const QVariant contentItem = up->property("contentItem");
            const qreal most = up->property("contentHeight").toReal() - up->height();
            if (most <= 0) continue;
            const qreal y = item->mapToItem(contentItem.value<QQuickItem*>(), QPointF(0, 0)).y();
            const qreal shown = up->property("contentY").toReal();
            if (y >= shown && y + item->height() <= shown + up->height()) return true;
            up->setProperty("contentY", std::clamp<qreal>(y - 40, 0, most));
            return false;
        }
        return true;
    };
    const auto settledCentre = [&](QQuickItem* item) {
        QPointF last(-1, -1);
        test::waitUntil(
            [&] {
                const QPointF now = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2));
                const bool still = now == last;
                last = now;
                test::waitUntil([] { return false; }, 200);
                return still;
            },
            10000);
        return last.toPoint();
    };
    const auto click = [&](const char* name) {
        ASSERT_TRUE(test::waitUntil([&] { return find(name) && find(name)->isEnabled(); }, 30000)) << name;
        ASSERT_TRUE(test::waitUntil([&] { return scrollTo(find(name)); }, 10000)) << name;
        window.grabWindow();
        test::drainEvents();
        clickOnScreen(settledCentre(find(name)));
    };
    click("sidebar-settings-button");
    click("settings-category-meetings");
    ASSERT_TRUE(test::waitUntil([&] { return find("join-overlay-preview"); }, 15000));
    // Whatever the app writes as it opens settings is done before the preview.
    test::waitUntil([] { return false; }, 1000);
    ASSERT_FALSE(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                     .entryList({QStringLiteral("orvel.sqlite")}, QDir::Files)
                     .isEmpty());
    const QByteArray before = dataFingerprint();

    click("join-overlay-preview");
    std::vector<host::JoinOverlayWindow*> windows;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            windows = overlayWindows();
            return windows.size() == std::size_t(QGuiApplication::screens().size()) &&
                   windows[0]->isExposed();
        },
        15000));
    for (std::size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(windows[i]->geometry(), QGuiApplication::screens()[qsizetype(i)]->geometry()) << i;
    QStringList texts;
    ASSERT_TRUE(test::waitUntil([&] {
        return (texts = textsIn(windows[0]->contentItem())).contains("Weekly 1:1");
    })) << texts.join(", ").toStdString();
    for (const char* text :
         {"Meetings starting", "Design Review", "Join Google Meet", "Weekly 1:1", "Dismiss"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text)))
            << text << " in " << texts.join(", ").toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return windows[0]->isActive(); }, 15000));
    test::waitUntil([] { return false; }, 300);
    test::saveScreenshot(windows[0], QStringLiteral("join-overlay-preview-on-desktop"));

    pressKey(XK_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return overlayWindows().empty(); }, 10000));
    test::waitUntil([] { return false; }, 2500);
    EXPECT_TRUE(overlayWindows().empty());
    EXPECT_TRUE(overlayMessages().isEmpty())
        << "closed by the host, not the library: " << overlayMessages().join('\n').toStdString();
    EXPECT_EQ(dataFingerprint(), before) << "the preview wrote to the database";

    window.close();
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    qInstallMessageHandler(previous);
}

} // namespace
} // namespace orvel
