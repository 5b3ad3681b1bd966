// The on-device model's state as a user meets it: Orvel's main window with the real App library, whose
// AI Assist settings ask the host's decisions channel, answered by Orvel's own model.
#include "engine/protocol/on_device_decisions.h"
#include "host/decisions/on_device_decisions_service.h"
#include "tests/host/host_window.h"
#include "tests/support/quick_items.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::HostWindow;

// Scrolls every Flickable around the item so that its middle shows, then clicks there. Not QTest's click:
// with Widgets linked it takes the application for a widget one, and the host runs a QGuiApplication.
// Not an event sent to the window either: a sheet open over the screen lets such a press through.
void onDeviceDecisionsInHostClick(QQuickWindow& window, QQuickItem* item) {
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable")) continue;
        auto* content = view->property("contentItem").value<QQuickItem*>();
        if (!content) continue;
        const qreal middle = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
        const qreal bottom = std::max<qreal>(0, view->property("contentHeight").toReal() - view->height());
        view->setProperty("contentY", std::clamp<qreal>(middle - view->height() / 2, 0, bottom));
    }
    test::drainEvents();
    // Through the window system's queue, as a pointer's click arrives, with times far enough apart that
    // no two clicks make a double click.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window.mapToGlobal(centre);
    QTest::lastMouseTimestamp += 1000;
    qt_handleMouseEvent(&window, centre, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                        QTest::lastMouseTimestamp);
    qt_handleMouseEvent(&window, centre, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        QTest::lastMouseTimestamp + 10);
    test::drainEvents();
}

// Whether the item shows at its place: no ancestor is still fading or growing in, as a sheet does while it
// opens, so a click lands where the item ends up.
bool settled(QQuickItem* item) {
    for (; item; item = item->parentItem())
        if (item->opacity() < 1.0 || item->scale() != 1.0) return false;
    return true;
}

QQuickItem* onDeviceDecisionsInHostWaitForItem(QQuickWindow& window, const QString& objectName) {
    QQuickItem* item = nullptr;
    test::waitUntil(
        [&] { return (item = test::findVisibleItem(&window, objectName)) != nullptr && settled(item); },
        15000);
    return item;
}

TEST(OnDeviceDecisionsInHost, SettingsShowThatThisComputerCannotRunTheModel) {
    host::MainWindow& window = HostWindow::window();
    ASSERT_NE(dynamic_cast<host::OnDeviceDecisionsService*>(
                  window.service(protocol::on_device_decisions::name.toString())),
              nullptr);

    QQuickItem* settings = onDeviceDecisionsInHostWaitForItem(window, "sidebar-settings-button");
    ASSERT_NE(settings, nullptr);
    onDeviceDecisionsInHostClick(window, settings);
    QQuickItem* aiAssist = onDeviceDecisionsInHostWaitForItem(window, "settings-category-aiAssist");
    ASSERT_NE(aiAssist, nullptr);
    onDeviceDecisionsInHostClick(window, aiAssist);

    const auto status = [&] {
        QQuickItem* text = test::findVisibleItem(&window, "on-device-model-status-text");
        return text ? text->property("text").toString() : QString();
    };
    ASSERT_TRUE(test::waitUntil([&] { return !status().isEmpty(); }, 15000));
    EXPECT_EQ(status(),
              "This computer can't run the on-device model, so the features marked \"with a language "
              "model\" stay quiet.");
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("ai-assist-in-host")));

    // The sheet closes again, leaving the window as the other tests expect it.
    if (QQuickItem* close = test::findVisibleItem(&window, "settings-close"))
        onDeviceDecisionsInHostClick(window, close);
    EXPECT_TRUE(test::waitUntil([&] { return !test::findVisibleItem(&window, "settings-rail"); }));
}

} // namespace
} // namespace orvel
