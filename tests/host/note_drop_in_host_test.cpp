// Dropping an image from another app onto an open note, through the host's main window and the real App
// library, as Orvel runs them.
#include "host/note_drop/note_drop_service.h"
#include "tests/host/host_window.h"
#include "tests/support/quick_items.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::HostWindow;

int countVisible(QQuickItem* item, const QString& objectName) {
    if (!item || !item->isVisible()) return 0;
    int count = item->objectName() == objectName ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        count += countVisible(child, objectName);
    return count;
}

// A left click at the item's centre. Not QTest's: with Widgets linked it takes the application for a
// widget one, and the host runs a QGuiApplication.
void click(QQuickWindow& window, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, centre, centre, window.mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QCoreApplication::sendEvent(&window, &event);
    }
    test::drainEvents();
}

QQuickItem* waitForItem(QQuickWindow& window, const QString& objectName) {
    QQuickItem* item = nullptr;
    test::waitUntil([&] { return (item = test::findVisibleItem(&window, objectName)) != nullptr; }, 15000);
    return item;
}

TEST(NoteDropInHost, APngDraggedOverANoteShowsTheHintAndDropsOneImage) {
    host::MainWindow& window = HostWindow::window();
    auto* noteDrop = dynamic_cast<host::NoteDropService*>(window.service("note_drop"));
    ASSERT_NE(noteDrop, nullptr);

    // A new note, from the notes screen, opens at "/notes/<id>".
    QQuickItem* notes = waitForItem(window, "sidebar-item-Notes");
    ASSERT_NE(notes, nullptr);
    click(window, notes);
    QQuickItem* newNote = waitForItem(window, "notes-new-note");
    ASSERT_NE(newNote, nullptr);
    click(window, newNote);
    QQuickItem* body = waitForItem(window, "note-editor-body");
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return noteDrop->isActive(); }));

    QTemporaryDir folder;
    const QString picture = folder.filePath("sketch.png");
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});

    const QPoint point = body->mapToScene(QPointF(body->width() / 2, 12)).toPoint();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &enter);
    // The library answers the entry later: the first position is refused, the next one offered a copy.
    EXPECT_FALSE(enter.isAccepted());
    ASSERT_TRUE(test::waitUntil([&] { return noteDrop->libraryAccepts(); }));
    QDragMoveEvent move(point + QPoint(4, 2), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QQuickItem* hint = waitForItem(window, "note-drop-hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->property("text").toString(), QStringLiteral("Drop to add to this note"));
    EXPECT_TRUE(test::saveScreenshot(&window, "note-drop-hint"));

    QDropEvent drop(QPointF(point + QPoint(4, 2)), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QQuickItem* root = window.contentItem();
    EXPECT_TRUE(test::waitUntil([&] { return countVisible(root, "note-image") == 1; }, 10000));
    EXPECT_TRUE(test::waitUntil([&] { return !test::findVisibleItem(&window, "note-drop-hint"); }));
    test::drainEvents();
    EXPECT_EQ(countVisible(root, "note-image"), 1);
    EXPECT_TRUE(test::saveScreenshot(&window, "note-drop-image"));

    // Back to the list, so the note is saved while the app still runs.
    QQuickItem* back = waitForItem(window, "note-editor-back");
    ASSERT_NE(back, nullptr);
    click(window, back);
    EXPECT_NE(waitForItem(window, "notes-new-note"), nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return !noteDrop->isActive(); }));
}

} // namespace
} // namespace orvel
