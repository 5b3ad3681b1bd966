// The time picker on screen in both themes: it opens on the field's time, answers the time set on its
// dial, and renders without a QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/settings_store.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

const char* const pickerHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    width: 420
    height: 420
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property alias picker: picker
    property string answer

    TimePickerDialog {
        id: picker
        time: "21:05"
        onPicked: time => answer = time
    }
}
)";

} // namespace

TEST(TimePickerView, OpensOnTheFieldsTimeInBothThemes) {
    test::QmlWarnings warnings;
    {
        test::SettingsStore store;
        QQmlEngine engine;
        QString error;
        std::unique_ptr<QQuickWindow> window =
            test::showQmlWindow(engine, store.container, pickerHost, &error);
        ASSERT_TRUE(window) << error.toStdString();
        auto* theme = test::themeOf(engine);
        auto* picker = window->property("picker").value<QObject*>();

        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            test::await(store.container.read(settingsDaoProvider)->setThemeMode(mode));
            ASSERT_TRUE(test::waitUntil([&] { return theme->themeMode() == mode; }));
            QMetaObject::invokeMethod(picker, "open");
            ASSERT_TRUE(test::waitUntil([&] { return picker->property("opened").toBool(); }));
            QQuickItem* text = test::findVisibleItem(window.get(), QStringLiteral("time-picker-text"));
            ASSERT_TRUE(text);
            EXPECT_EQ(text->property("text").toString(), "9:05 PM");
            window->grabWindow();
            EXPECT_TRUE(test::saveScreenshot(window.get(), mode == ThemeMode::dark ? "time-picker-dark"
                                                                                   : "time-picker-light"));

            QQuickItem* am = test::findVisibleItem(window.get(), QStringLiteral("time-picker-am"));
            QTest::mouseClick(window.get(), Qt::LeftButton, {},
                              am->mapToScene({am->width() / 2, am->height() / 2}).toPoint());
            QQuickItem* ok = test::findVisibleItem(window.get(), QStringLiteral("time-picker-ok"));
            QTest::mouseClick(window.get(), Qt::LeftButton, {},
                              ok->mapToScene({ok->width() / 2, ok->height() / 2}).toPoint());
            ASSERT_TRUE(test::waitUntil([&] { return !picker->property("visible").toBool(); }));
            EXPECT_EQ(window->property("answer").toString(), "09:05");
            window->setProperty("answer", QString());
        }
        window->grabWindow();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
