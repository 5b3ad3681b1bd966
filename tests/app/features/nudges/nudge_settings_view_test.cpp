// The Nudges pane over a fake native notifications end: its rows, what quiet mode and the clock-in switch
// enable, the permission asked when a nudge is switched on and the footnote that follows the answer, and the
// delay choices. Renders in both themes without a QML warning; with ORVEL_SCREENSHOT_DIR set it saves
// what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/theme/theme.h"
#include "app/features/nudges/nudge_settings_model.h"
#include "app/features/nudges/nudges_settings.h"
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
import Orvel.Nudges

ApplicationWindow {
    width: 640
    height: 720
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.surface

    ColumnLayout {
        x: 24
        y: 24
        width: parent.width - 48

        NudgeSettingsSection {
            Layout.fillWidth: true
        }
    }
}
)";

class NudgeSettingsView : public ::testing::Test {
protected:
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    engine::MessengerPair pair;
    FakeNativeChannel native{pair.first(), u"nudges"};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 binaryMessengerProvider.overrideWithValue(&pair.second())}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    void SetUp() override {
        native.answer(QStringLiteral("isPermitted"), true);
        native.answer(QStringLiteral("requestPermission"), true);
    }
    void TearDown() override {
        if (window) window->grabWindow();
        window.reset();
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    const SettingsDao& settings() { return *container.read(settingsDaoProvider); }
    void open() {
        QString error;
        window = showQmlWindow(engine, container, host, &error);
        ASSERT_TRUE(window) << error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return find("settings-nudges-delay-picker"); }));
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    bool enabled(const QString& name) const { return find(name) && find(name)->isEnabled(); }
    void click(const QString& name) {
        window->grabWindow();
        drainEvents();
        ASSERT_TRUE(find(name)) << name.toStdString();
        clickCentre(window.get(), find(name));
    }
    bool showsText(const QString& text) const { return test::showsText(window->contentItem(), text); }
    int calls(const QString& method) const { return int(native.methods().count(method)); }
    template <typename F> bool stored(F&& holds) {
        return waitUntil([&] {
            const Setting* row = container.read(settingsProvider).valueOrNull();
            return row && holds(*row);
        });
    }
};

} // namespace

TEST_F(NudgeSettingsView, ShowsEveryRowAndEnablesTheDelayOnlyWithClockIn) {
    open();
    for (const char* text :
         {"Quiet mode", "Pause all nudges", "Keeps your choices below for when you turn it off", "Nudges",
          "Over estimate", "When the running task is 15m past its estimate", "Before standup",
          "10m before a standup, with your standup draft", "End-of-day wrap-up",
          "When business hours end on a day you clocked in; opens Work Day Replay", "Clock-in nudge",
          "On weekdays, if no work session has started", "Nudge after",
          "How long after business hours begin"})
        EXPECT_TRUE(showsText(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(showsText(NudgeSettingsModel::generalFootnote));
    EXPECT_TRUE(enabled("settings-nudges-clockIn-switch"));
    EXPECT_FALSE(enabled("settings-nudges-delay-picker")) << "clock-in is off by default";

    click(QStringLiteral("settings-nudges-clockIn-switch"));
    EXPECT_TRUE(stored([](const Setting& s) { return s.nudgeClockInEnabled; }));
    EXPECT_TRUE(waitUntil([&] { return enabled("settings-nudges-delay-picker"); }));
}

TEST_F(NudgeSettingsView, QuietModeDisablesTheKindsAndKeepsTheGeneralFootnote) {
    native.answer(QStringLiteral("isPermitted"), false);
    await(setNudgeEnabled(settings(), NudgeKind::endOfDay, true));
    await(setNudgeEnabled(settings(), NudgeKind::clockIn, true));
    open();
    ASSERT_TRUE(waitUntil([&] { return showsText(NudgeSettingsModel::notificationsOffFootnote); }));
    EXPECT_TRUE(enabled("settings-nudges-delay-picker"));

    click(QStringLiteral("settings-nudges-quiet-switch"));
    EXPECT_TRUE(stored([](const Setting& s) { return s.nudgesQuiet; }));
    ASSERT_TRUE(waitUntil([&] { return showsText(NudgeSettingsModel::generalFootnote); }));
    for (const char* kind : {"overEstimate", "preStandup", "endOfDay", "clockIn"})
        EXPECT_FALSE(enabled(QStringLiteral("settings-nudges-%1-switch").arg(kind))) << kind;
    EXPECT_FALSE(enabled("settings-nudges-delay-picker"));
    EXPECT_TRUE(enabled("settings-nudges-quiet-switch"));
    // Disabled, the switches still show what is stored.
    EXPECT_TRUE(find("settings-nudges-endOfDay-switch")->property("checked").toBool());
    EXPECT_FALSE(find("settings-nudges-preStandup-switch")->property("checked").toBool());
}

TEST_F(NudgeSettingsView, SwitchingANudgeOnAsksToNotifyAndTheFootnoteFollows) {
    native.answer(QStringLiteral("isPermitted"), false);
    native.answer(QStringLiteral("requestPermission"), false);
    open();
    const int asked = calls(QStringLiteral("isPermitted"));
    EXPECT_TRUE(showsText(NudgeSettingsModel::generalFootnote)) << "nothing is on yet";

    click(QStringLiteral("settings-nudges-endOfDay-switch"));
    EXPECT_TRUE(stored([](const Setting& s) { return s.nudgeEndOfDayEnabled; }));
    ASSERT_TRUE(waitUntil([&] { return calls(QStringLiteral("isPermitted")) > asked; }));
    EXPECT_EQ(calls(QStringLiteral("requestPermission")), 1);
    EXPECT_TRUE(waitUntil([&] { return showsText(NudgeSettingsModel::notificationsOffFootnote); }));

    // Allowed in the desktop's settings; switching another on asks again, and the footnote follows.
    native.answer(QStringLiteral("isPermitted"), true);
    click(QStringLiteral("settings-nudges-preStandup-switch"));
    EXPECT_TRUE(waitUntil([&] { return showsText(NudgeSettingsModel::generalFootnote); }));
    EXPECT_EQ(calls(QStringLiteral("requestPermission")), 2);

    // Switching off asks nothing.
    click(QStringLiteral("settings-nudges-endOfDay-switch"));
    EXPECT_TRUE(stored([](const Setting& s) { return !s.nudgeEndOfDayEnabled; }));
    drainEvents();
    EXPECT_EQ(calls(QStringLiteral("requestPermission")), 2);
}

TEST_F(NudgeSettingsView, TheDelayOffersTheStoredValueAmongTheChoices) {
    EXPECT_EQ(nudgeDelayChoices(20), (QList<int>{15, 20, 30, 45, 60, 90}));
    EXPECT_EQ(nudgeDelayChoices(30), (QList<int>{15, 30, 45, 60, 90}));
    await(setNudgeEnabled(settings(), NudgeKind::clockIn, true));
    await(setNudgeClockInDelayMinutes(settings(), 20));
    open();
    QQuickItem* picker = find("settings-nudges-delay-picker");
    ASSERT_TRUE(waitUntil([&] { return picker->property("displayText").toString() == "20 min"; }));
    EXPECT_EQ(picker->property("count").toInt(), 6);

    QMetaObject::invokeMethod(picker, "chosen", Q_ARG(int, 45));
    EXPECT_TRUE(stored([](const Setting& s) { return s.nudgeClockInDelayMinutes == 45; }));
    EXPECT_TRUE(waitUntil([&] { return picker->property("displayText").toString() == "45 min"; }));
}

TEST_F(NudgeSettingsView, RendersInBothThemes) {
    native.answer(QStringLiteral("isPermitted"), false);
    await(setNudgeEnabled(settings(), NudgeKind::preStandup, true));
    await(setNudgeEnabled(settings(), NudgeKind::clockIn, true));
    open();
    ASSERT_TRUE(waitUntil([&] { return showsText(NudgeSettingsModel::notificationsOffFootnote); }));
    Theme* theme = themeOf(engine);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        await(settings().setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
        window->grabWindow();
        EXPECT_TRUE(saveScreenshot(window.get(), mode == ThemeMode::dark
                                                     ? QStringLiteral("nudge-settings-dark")
                                                     : QStringLiteral("nudge-settings-light")));
    }
}
