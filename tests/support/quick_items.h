#pragma once

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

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
