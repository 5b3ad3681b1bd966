#pragma once

// Settings → Calendars in the running app, reached and used as a user would: open the pane, connect a
// Google account (with a FakeGoogle's overrides in the app's container, the sign-in finishes by itself),
// and read the snack bar the pane shows.
//
//   ASSERT_TRUE(openCalendarsPane(window));
//   ASSERT_TRUE(connectGoogleAccountInSettings(window, "a@x.com"));

#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace orvel::test {

// Scrolls every Flickable around the item so that its middle shows, where a click will land.
inline void scrollToItem(QQuickItem* item) {
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable")) continue;
        auto* content = view->property("contentItem").value<QQuickItem*>();
        if (!content) continue;
        const qreal middle = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
        const qreal bottom = std::max<qreal>(0, view->property("contentHeight").toReal() - view->height());
        view->setProperty("contentY", std::clamp<qreal>(middle - view->height() / 2, 0, bottom));
    }
}

// Clicks the item of that name once it shows and takes clicks; false when it never does.
inline bool clickWhenReady(QQuickWindow* window, const QString& name) {
    const auto ready = [&] {
        QQuickItem* item = findVisibleItem(window, name);
        return item && item->isEnabled();
    };
    if (!waitUntil(ready)) return false;
    // A row that just appeared sits where its layout has not placed it yet: a frame lays it out first.
    window->grabWindow();
    scrollToItem(findVisibleItem(window, name));
    drainEvents();
    clickCentre(window, findVisibleItem(window, name));
    return true;
}

// Whether the window's snack bar shows exactly this text.
inline bool snackBarShows(QQuickWindow* window, const QString& text) {
    QQuickItem* bar = findVisibleItem(window, QStringLiteral("snack-bar"));
    return bar && showsText(bar, text);
}

// Whether the root navigator's dialog of that name (its QML type) has finished opening.
inline bool dialogOpened(QQuickWindow* window, const QString& name) {
    QQuickItem* loader = findVisibleItem(window, QStringLiteral("root-dialog-") + name);
    auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
    return popup && popup->property("opened").toBool();
}

// Opens the settings sheet on its Calendars pane.
inline bool openCalendarsPane(QQuickWindow* window) {
    if (!findVisibleItem(window, QStringLiteral("settings-rail")) &&
        !clickWhenReady(window, QStringLiteral("sidebar-settings-button")))
        return false;
    if (!clickWhenReady(window, QStringLiteral("settings-category-calendars"))) return false;
    return waitUntil([&] { return findVisibleItem(window, QStringLiteral("calendar-connect")) != nullptr; });
}

// Presses "Connect Google account" on the open pane and waits until the account is connected and its
// calendars synced ("Connected " + the address).
inline bool connectGoogleAccountInSettings(QQuickWindow* window, const QString& email) {
    if (!clickWhenReady(window, QStringLiteral("calendar-connect"))) return false;
    return waitUntil([&] { return snackBarShows(window, QStringLiteral("Connected ") + email); }, 15000);
}

} // namespace orvel::test
