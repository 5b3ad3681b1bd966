// "Suggested time entries" in the General pane, over a fake native activity end: the switch stores the
// setting and asks for access, the access row follows the switch and the answer, and the answer is asked
// again when the app comes back to the front. Renders in both themes without a QML warning; with
// ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/app_lifecycle.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/theme/theme.h"
#include "app/features/activity/activity_settings.h"
#include "engine/binary_messenger.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Activity

ApplicationWindow {
    width: 640
    height: 420
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background

    ColumnLayout {
        x: 24
        y: 24
        width: parent.width - 48

        ActivitySettingsGroup {
            Layout.fillWidth: true
        }
    }
}
)";

class ActivitySettingsView : public ::testing::Test {
protected:
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    engine::MessengerPair pair;
    FakeNativeChannel native{pair.first(), u"activity"};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 binaryMessengerProvider.overrideWithValue(&pair.second())}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    void SetUp() override { native.answer(QStringLiteral("isTrusted"), false); }
    void TearDown() override {
        if (window) window->grabWindow();
        window.reset();
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    void open() {
        QString error;
        window = showQmlWindow(engine, container, host, &error);
        ASSERT_TRUE(window) << error.toStdString();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    // Clicks the item once the rows have been laid out where they are drawn.
    void click(const QString& name) {
        window->grabWindow();
        drainEvents();
        ASSERT_TRUE(find(name)) << name.toStdString();
        clickCentre(window.get(), find(name));
    }
    bool showsText(const QString& text) const { return test::showsText(window->contentItem(), text); }
    int calls(const QString& method) const { return int(native.methods().count(method)); }
    // Whether the stored setting comes to be `on`.
    bool stored(bool on) {
        return waitUntil([&] {
            const Setting* row = container.read(settingsProvider).valueOrNull();
            return row && row->activitySuggestionsEnabled == on;
        });
    }
};

} // namespace

TEST_F(ActivitySettingsView, SwitchingOnStoresItAsksForAccessAndShowsTheAnswer) {
    native.answer(QStringLiteral("requestAccess"), true);
    open();
    ASSERT_TRUE(waitUntil([&] { return find("settings-activity-switch"); }));
    EXPECT_TRUE(find("settings-activity-enabled"));
    EXPECT_FALSE(find("settings-activity-access"));
    EXPECT_EQ(calls("isTrusted"), 0) << "nothing is asked while the setting is off";

    click(QStringLiteral("settings-activity-switch"));
    ASSERT_TRUE(waitUntil([&] { return find("settings-activity-allowed"); }))
        << native.methods().join(u',').toStdString();
    EXPECT_TRUE(find("settings-activity-access"));
    EXPECT_TRUE(stored(true));
    EXPECT_EQ(calls("requestAccess"), 1);

    click(QStringLiteral("settings-activity-switch"));
    ASSERT_TRUE(waitUntil([&] { return !find("settings-activity-access"); }));
    EXPECT_TRUE(stored(false));
    EXPECT_EQ(calls("requestAccess"), 1);
}

TEST_F(ActivitySettingsView, AccessIsAskedAgainWhenTheAppComesBack) {
    await(setActivitySuggestionsEnabled(*container.read(settingsDaoProvider), true));
    open();
    ASSERT_TRUE(waitUntil([&] { return find("settings-activity-allow"); }));
    EXPECT_TRUE(showsText(QStringLiteral("Allow…")));

    // The user grants access in system settings and switches back.
    native.answer(QStringLiteral("isTrusted"), true);
    const auto lifecycle = container.read(appLifecycleProvider);
    lifecycle->set(engine::AppLifecycleState::Hidden);
    lifecycle->set(engine::AppLifecycleState::Resumed);
    ASSERT_TRUE(waitUntil([&] { return find("settings-activity-allowed"); }));
    EXPECT_EQ(calls("isTrusted"), 2);
}

TEST_F(ActivitySettingsView, RendersInBothThemes) {
    await(setActivitySuggestionsEnabled(*container.read(settingsDaoProvider), true));
    open();
    ASSERT_TRUE(waitUntil([&] { return find("settings-activity-allow"); }));
    Theme* theme = themeOf(engine);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
        window->grabWindow();
        EXPECT_TRUE(saveScreenshot(window.get(), mode == ThemeMode::dark
                                                     ? QStringLiteral("activity-settings-dark")
                                                     : QStringLiteral("activity-settings-light")));
    }
}
