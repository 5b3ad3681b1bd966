#pragma once

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

namespace orvel::test {

// The first visible item of that object name under the item. Walks the visual tree: list delegates
// have no QObject parent to find them by.
inline QQuickItem* findVisibleItem(QQuickItem* item, const QString& objectName) {
    if (!item) return nullptr;
    if (item->objectName() == objectName && item->isVisible()) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisibleItem(child, objectName)) return found;
    return nullptr;
}

// The same over the whole window, popups included (they live beside the content item).
inline QQuickItem* findVisibleItem(QQuickWindow* window, const QString& objectName) {
    QQuickItem* root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    return findVisibleItem(root, objectName);
}

// The popups (dialogs or menus, opening, open or still fading out) on screen, by class and object name:
// while one shows, a click lands on its modal shade rather than on the screen under it.
inline void showingPopups(QQuickItem* item, QStringList& found) {
    if (!item) return;
    if (item->isVisible() && item->parent() && item->parent()->inherits("QQuickPopup")) {
        const QObject* popup = item->parent();
        found << QString::fromLatin1(popup->metaObject()->className()) + QLatin1Char(' ') +
                     popup->objectName();
        return;
    }
    for (QQuickItem* child : item->childItems())
        showingPopups(child, found);
}

inline QStringList showingPopups(QQuickWindow* window) {
    QQuickItem* root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    QStringList found;
    showingPopups(root, found);
    return found;
}

// Whether the item, shown, or a shown item under it has exactly this text.
inline bool showsText(QQuickItem* item, const QString& text) {
    if (!item || !item->isVisible()) return false;
    if (item->property("text").toString() == text) return true;
    for (QQuickItem* child : item->childItems())
        if (showsText(child, text)) return true;
    return false;
}

// A click at the item's centre, as a user's pointer lands, and the events it starts handled.
inline void clickCentre(QQuickWindow* window, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, button, {}, centre.toPoint());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Saves the window as <name>.png in $ORVEL_SCREENSHOT_DIR, when that is set: how screens are looked at
// under a virtual display.
inline bool saveScreenshot(QQuickWindow* window, const QString& name) {
    const QString directory = qEnvironmentVariable("ORVEL_SCREENSHOT_DIR");
    if (directory.isEmpty()) return true;
    QDir().mkpath(directory);
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

} // namespace orvel::test
