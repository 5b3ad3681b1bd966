// The settings sheet on screen: it opens on General, follows the rail, and renders in the light and the
// dark theme without a single QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/shell/settings/settings_sheet_model.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/settings_store.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

const char* const sheetHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel

ApplicationWindow {
    width: 1200
    height: 800
    visible: true
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    color: Theme.palette.background
    property alias sheet: sheet

    SettingsSheet {
        id: sheet
    }
}
)";

struct SheetWindow {
    test::SettingsStore store;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    SheetWindow() {
        setProviderContainer(engine, &store.container);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // A local URL keeps loading synchronous; nothing is read from it.
        component.setData(sheetHost,
                          QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("SheetHost.qml"))));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window) ADD_FAILURE() << component.errorString().toStdString();
    }

    QObject* sheet() const { return window->property("sheet").value<QObject*>(); }
    SettingsSheetModel* model() const { return sheet()->property("model").value<SettingsSheetModel*>(); }
    QQuickItem* find(const QString& name) const { return test::findVisibleItem(window.get(), name); }

    bool open() {
        QMetaObject::invokeMethod(sheet(), "open");
        return test::waitUntil([&] { return sheet()->property("opened").toBool() && model(); });
    }

    void screenshot(const QString& name) const {
        EXPECT_TRUE(test::saveScreenshot(window.get(), name)) << name.toStdString();
    }
};

} // namespace

TEST(SettingsSheetView, RendersInLightAndDarkWithoutWarnings) {
    test::QmlWarnings warnings;
    {
        SheetWindow view;
        ASSERT_TRUE(view.window);
        ASSERT_TRUE(view.open());
        Theme* theme = view.engine.singletonInstance<Theme*>(qmlTypeId("Orvel.Theme", 1, 0, "Theme"));
        ASSERT_TRUE(theme);
        theme->setAnimated(false);
        EXPECT_TRUE(view.find(QStringLiteral("settings-pane-general")));
        EXPECT_TRUE(view.find(QStringLiteral("settings-start-hour")));
        EXPECT_TRUE(view.find(QStringLiteral("settings-away-enabled")));

        // A later start narrows the end picker's options; it still shows the stored end.
        QQuickItem* endPicker = view.find(QStringLiteral("settings-end-hour"));
        ASSERT_TRUE(endPicker);
        ASSERT_EQ(endPicker->property("displayText").toString(), "5 pm");
        QMetaObject::invokeMethod(view.find(QStringLiteral("settings-start-hour")), "chosen", Q_ARG(int, 10));
        EXPECT_TRUE(test::waitUntil([&] {
            return view.find(QStringLiteral("settings-start-hour"))->property("displayText").toString() ==
                   "10 am";
        }));
        EXPECT_EQ(endPicker->property("displayText").toString(), "5 pm");

        test::await(view.store.dao().setThemeMode(ThemeMode::light));
        ASSERT_TRUE(test::waitUntil([&] { return theme->mode() == "light"; }));
        EXPECT_FALSE(theme->isDark());
        view.screenshot(QStringLiteral("settings-sheet-light"));

        test::await(view.store.dao().setThemeMode(ThemeMode::dark));
        ASSERT_TRUE(test::waitUntil([&] { return theme->isDark(); }));
        auto* sheetBackground = view.sheet()->property("background").value<QQuickItem*>();
        ASSERT_TRUE(sheetBackground);
        EXPECT_TRUE(test::waitUntil([&] {
            return sheetBackground->property("color").value<QColor>() == OrvelPalette::dark().surface;
        })) << "the open sheet re-themes";
        view.screenshot(QStringLiteral("settings-sheet-dark"));

        view.model()->setQuery(QStringLiteral("token"));
        test::drainEvents();
        view.screenshot(QStringLiteral("settings-sheet-search"));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(SettingsSheetView, TheRailSelectsThePaneAndEachOpeningStartsOnGeneral) {
    test::QmlWarnings warnings;
    {
        SheetWindow view;
        ASSERT_TRUE(view.window);
        ASSERT_TRUE(view.open());
        QQuickItem* backup = view.find(QStringLiteral("settings-category-backup"));
        ASSERT_TRUE(backup);
        QMetaObject::invokeMethod(backup, "clicked");
        ASSERT_TRUE(test::waitUntil([&] { return view.find(QStringLiteral("settings-pane-backup")); }));
        EXPECT_EQ(view.model()->title(), "Backup & Restore");

        view.model()->setQuery(QStringLiteral("git"));
        test::drainEvents();
        EXPECT_TRUE(view.find(QStringLiteral("settings-pane-backup"))) << "filtering keeps the pane";

        QMetaObject::invokeMethod(view.sheet(), "close");
        ASSERT_TRUE(test::waitUntil([&] { return !view.sheet()->property("visible").toBool(); }));
        ASSERT_TRUE(view.open());
        EXPECT_EQ(view.model()->selected(), "general");
        EXPECT_EQ(view.model()->query(), "");
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
