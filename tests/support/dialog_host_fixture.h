#pragma once

#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/root_navigator.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace orvel::test {

// A window that shows the root navigator's dialogs as the app's does, over a fresh database: open a
// dialog by name, find and click what it shows, switch the theme, and take its picture.
class DialogHostFixture {
public:
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{
        {appIntentsOverride(), appDataDirectoryProvider.overrideWithValue(dir.path())}};
    std::shared_ptr<RootNavigator> navigator = navigatorWithAppIntents();
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    // Loads the window; `imports` adds the feature modules whose dialogs it shows.
    void load(const QString& imports = {}, int width = 720, int height = 820) {
        const QString host = QStringLiteral(R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
%1
ApplicationWindow {
    id: root

    width: %2
    height: %3
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)")
                                 .arg(imports)
                                 .arg(width)
                                 .arg(height);
        QString error;
        window = showQmlWindow(engine, container, host.toUtf8(), &error, {},
                               {{"navigator", QVariant::fromValue(navigator.get())}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
    }

    void unload() {
        navigator->dismissAll();
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
    }

    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }

    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    QString textOf(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    // The open dialog of that name, once it has finished opening.
    QObject* dialog(const QString& name) const {
        QQuickItem* loader = find(QStringLiteral("root-dialog-") + name);
        auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool() ? popup : nullptr;
    }
    void waitForDialog(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return dialog(name); })) << name.toStdString();
        drainEvents();
        window->grabWindow();
        drainEvents();
    }
    // The popup that holds the item (a picker opened from a dialog, say).
    QObject* popupOf(const QString& name) const {
        for (QQuickItem* item = find(name); item; item = item->parentItem())
            if (item->parent() && item->parent()->inherits("QQuickPopup")) return item->parent();
        return nullptr;
    }

    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
        drainEvents();
    }
    // A tap on the barrier, in the window's top-left corner.
    void tapBarrier() {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(4, 4));
        drainEvents();
    }
    // Opens the time picker from the field and answers it with "HH:mm".
    void pickTime(const QString& field, const QString& time) {
        click(field);
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("time-picker-text")); }));
        QObject* picker = popupOf(QStringLiteral("time-picker-text"));
        ASSERT_TRUE(picker);
        QMetaObject::invokeMethod(picker, "picked", Q_ARG(QString, time));
        QMetaObject::invokeMethod(picker, "close");
        ASSERT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }));
        drainEvents();
    }
    // Types into a text field as the user would (its textEdited handler runs).
    void type(const QString& field, const QString& text) {
        QQuickItem* item = find(field);
        ASSERT_TRUE(item) << field.toStdString();
        item->setProperty("text", text);
        QMetaObject::invokeMethod(item, "textEdited");
        drainEvents();
    }

    void screenshot(const QString& name) {
        window->grabWindow();
        EXPECT_TRUE(saveScreenshot(window.get(), name)) << name.toStdString();
    }

    // Runs the opening coroutine, keeping its answer in `outcome`.
    template <typename T> void open(QCoro::Task<T> task, std::optional<T>& outcome, const QString& name) {
        outcome.reset();
        auto run = [](QCoro::Task<T> shown, std::optional<T>& into) -> QCoro::Task<void> {
            into = co_await std::move(shown);
        };
        runDetached(run(std::move(task), outcome), name);
        waitForDialog(name);
    }
};

} // namespace orvel::test
