// The AI Assist pane on screen over a fresh database, with the native end of the decision channel played
// by the test: every state renders in both themes without a QML warning. With ORVEL_SCREENSHOT_DIR set it
// saves what it drew there.
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/theme/theme.h"
#include "app/features/ai_assist/ai_assist_settings_model.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace test;

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.AiAssist

ApplicationWindow {
    width: 640
    height: 1100
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property alias messenger: messenger

    SnackBarMessenger { id: messenger }
    AiAssistSettingsSection {
        x: 24
        y: 24
        width: parent.width - 48
        messenger: messenger
    }
    SnackBarHost {
        messenger: messenger
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
)";

const char* const amber = "#ffb45309";

class AiAssistSettingsView : public ::testing::Test {
protected:
    QTemporaryDir data_{scratchTemplate()};
    engine::MessengerPair channels_;
    std::optional<FakeNativeChannel> native;
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(data_.path()),
                                 binaryMessengerProvider.overrideWithValue(&channels_.first())}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    QmlWarnings warnings;

    void TearDown() override {
        close();
        setProviderContainer(engine, nullptr);
        container.dispose();
        EXPECT_EQ(warnings.messages(), QStringList());
    }
    // The native end of the decision channel, answering "availability" with the name.
    void answerAvailability(const QString& name) {
        native.reset();
        native.emplace(channels_.second(), u"on_device_decisions");
        native->answer("availability", name);
    }
    void close() {
        window.reset();
        drainEvents();
        drainEvents();
    }
    // A new showing of the pane, once its switches are in.
    void open() {
        close();
        QString error;
        window = showQmlWindow(engine, container, host, &error);
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
        ASSERT_TRUE(waitUntil([&] { return model()->isReady(); }));
        drainEvents();
    }
    AiAssistSettingsModel* model() const { return window->findChild<AiAssistSettingsModel*>(); }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    bool checked(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->property("checked").toBool();
    }
    bool enabled(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isEnabled();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        clickCentre(window.get(), item);
    }
    QString text(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    QString notice() const {
        auto* messenger = window->property("messenger").value<SnackBarMessenger*>();
        return messenger && messenger->current() ? messenger->current()->text() : QString();
    }
    Setting row() { return await(container.read(settingsDaoProvider)->watchSettings().first()); }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    void shot(const QString& name) { EXPECT_TRUE(saveScreenshot(window.get(), name)); }
    void routed(int count, int undone) {
        const auto db = container.read(appDatabaseProvider);
        auto project = ProjectsCompanion::insert(QStringLiteral("Atlas"));
        project.id = QStringLiteral("project");
        await(db->run([&](SqlConnection& c) { c.insert(db->projects(), project); }));
        const auto decisions = container.read(projectRoutingDecisionsDaoProvider);
        for (int i = 0; i < count; ++i) {
            const auto decision = await(
                decisions->record(RoutedEntityType::task, QStringLiteral("task-%1").arg(i),
                                  QStringLiteral("project"), 0.9, ProjectRoutingDisposition::applyWithUndo));
            if (i < undone) await(decisions->undo(decision.id));
        }
    }
};

const QStringList featureNames{
    "projectRouting",          "captureModeInference",       "meetingAttendanceReconciliation",
    "backlogDayPlanProposals", "meetingActionItemFiltering", "untrackedGapClassification"};

TEST_F(AiAssistSettingsView, ShowsTheSwitchesAndTheMasterSwitchKeepsThem) {
    open();
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        EXPECT_TRUE(checked("ai-assist-master-switch"));
        EXPECT_TRUE(enabled("ai-assist-master-switch"));
        EXPECT_TRUE(
            showsText(find("ai-assist-master"),
                      "Each suggestion is separate. Turning one off never removes the manual way to do it."));
        // The six rows in their order, each with what it is, where it runs and what it reads.
        qreal above = -1;
        for (const QString& name : featureNames) {
            QQuickItem* featureRow = find("ai-feature-" + name);
            ASSERT_TRUE(featureRow) << name.toStdString();
            const qreal y = featureRow->mapToScene({0, 0}).y();
            EXPECT_GT(y, above) << name.toStdString();
            above = y;
        }
        EXPECT_TRUE(showsText(find("ai-feature-projectRouting"), "Project routing"));
        EXPECT_TRUE(
            showsText(find("ai-feature-projectRouting"), "Suggest a project for unassigned tasks and notes"));
        EXPECT_TRUE(showsText(find("ai-feature-projectRouting"), "Runs on-device with a language model"));
        EXPECT_TRUE(
            showsText(find("ai-feature-projectRouting"), "Reads task and note titles and descriptions"));
        EXPECT_TRUE(showsText(find("ai-feature-untrackedGapClassification"), "Runs on-device"));
        const QList<bool> on{false, false, true, false, false, true};
        for (int i = 0; i < featureNames.size(); ++i) {
            EXPECT_EQ(checked("ai-feature-switch-" + featureNames[i]), on[i])
                << featureNames[i].toStdString();
            EXPECT_TRUE(enabled("ai-feature-switch-" + featureNames[i])) << featureNames[i].toStdString();
        }
        shot(QStringLiteral("ai-assist-on-%1").arg(mode == ThemeMode::dark ? "dark" : "light"));
    }

    click("ai-feature-switch-backlogDayPlanProposals");
    ASSERT_TRUE(waitUntil([&] { return row().aiDayPlanProposalsEnabled; }));
    click("ai-assist-master-switch");
    ASSERT_TRUE(waitUntil([&] { return !row().aiAssistEnabled; }));
    drainEvents();
    EXPECT_FALSE(checked("ai-assist-master-switch"));
    EXPECT_TRUE(showsText(find("ai-assist-master"),
                          "All AI suggestions are off. Your per-feature choices are kept "
                          "for when you turn this back on."));
    for (const QString& name : featureNames) {
        EXPECT_FALSE(enabled("ai-feature-switch-" + name)) << name.toStdString();
        EXPECT_FALSE(enabled("ai-feature-" + name)) << "the row is drawn disabled";
    }
    EXPECT_TRUE(checked("ai-feature-switch-backlogDayPlanProposals")) << "values stay while off";
    model()->setFeatureEnabled(0, true);
    drainEvents();
    EXPECT_FALSE(row().aiProjectRoutingEnabled) << "a feature switch does nothing while the master is off";
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        shot(QStringLiteral("ai-assist-off-%1").arg(mode == ThemeMode::dark ? "dark" : "light"));
    }

    click("ai-assist-master-switch");
    ASSERT_TRUE(waitUntil([&] { return row().aiAssistEnabled; }));
    // The stored value reaches the pane through its live settings read, which may come a turn later.
    EXPECT_TRUE(waitUntil([&] { return enabled("ai-feature-switch-backlogDayPlanProposals"); }));
    EXPECT_TRUE(checked("ai-feature-switch-backlogDayPlanProposals"));
    EXPECT_FALSE(checked("ai-feature-switch-projectRouting"));
}

TEST_F(AiAssistSettingsView, SaysWhetherTheModelCanRun) {
    const struct {
        const char* name; // none: no native end
        const char* text;
        bool available;
    } cases[] = {
        {nullptr,
         "Needs an on-device language model, and none is installed for Orvel on this computer. Until then, "
         "the "
         "features marked \"with a language model\" stay quiet.",
         false},
        {"available",
         "Ready. The features marked \"with a language model\" use the model on this computer. Nothing "
         "leaves "
         "this computer.",
         true},
        {"deviceNotEligible",
         "This computer can't run the on-device model, so the features marked \"with a language model\" stay "
         "quiet.",
         false},
        {"appleIntelligenceNotEnabled",
         "Turn on the on-device model to use the features that need it. Until then, the features marked "
         "\"with "
         "a language model\" stay quiet.",
         false},
        {"modelNotReady",
         "The on-device model is still downloading. Until then, the features marked \"with a language "
         "model\" "
         "stay quiet.",
         false},
        {"bogus",
         "The on-device model isn't available right now. Until then, the features marked \"with a language "
         "model\" stay quiet.",
         false},
    };
    for (const auto& c : cases) {
        if (c.name)
            answerAvailability(c.name);
        else
            native.reset();
        open();
        ASSERT_TRUE(waitUntil([&] { return find("on-device-model-status") != nullptr; })) << c.name;
        EXPECT_TRUE(showsText(find("on-device-model-status"), "On-device model"));
        EXPECT_EQ(text("on-device-model-status-text"), c.text) << (c.name ? c.name : "no native end");
        const QColor colour = find("on-device-model-status-text")->property("color").value<QColor>();
        EXPECT_EQ(colour == QColor(amber), !c.available) << (c.name ? c.name : "no native end");
    }
    shot("ai-assist-status-bogus");

    answerAvailability("available");
    native->hold("availability");
    open();
    EXPECT_EQ(find("on-device-model-status"), nullptr) << "nothing while the model is being asked";
    native->release("availability", engine::MethodReply::success("available"));
    EXPECT_TRUE(waitUntil([&] { return find("on-device-model-status") != nullptr; }));
}

TEST_F(AiAssistSettingsView, TalliesWhatProjectRoutingFiledAtEachShowing) {
    open();
    EXPECT_EQ(find("project-routing-tally"), nullptr) << "nothing filed, nothing said";

    routed(3, 1);
    open();
    ASSERT_TRUE(waitUntil([&] { return find("project-routing-tally") != nullptr; }));
    EXPECT_EQ(text("project-routing-tally"),
              "Project routing filed 3 items in the last week — 2 kept, 1 undone.");
    shot("ai-assist-tally");

    EXPECT_EQ(projectRoutingTallyText({1, 0}),
              "Project routing filed 1 item in the last week — 1 kept, 0 undone.");
    EXPECT_EQ(projectRoutingTallyText({0, 0}), "");
}

TEST_F(AiAssistSettingsView, AFailedWriteSaysWhyAndShowsTheStoredValue) {
    open();
    await(container.read(appDatabaseProvider)->run([](SqlConnection& c) {
        for (const char* change : {"INSERT", "UPDATE"})
            c.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON settings "
                                     "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END")
                          .arg(QLatin1String(change)));
        return 0;
    }));

    click("ai-feature-switch-projectRouting");
    ASSERT_TRUE(waitUntil([&] { return !notice().isEmpty(); }));
    EXPECT_EQ(notice(), "Couldn't save: the database refused the change.") << notice().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !checked("ai-feature-switch-projectRouting"); }));
    EXPECT_FALSE(row().aiProjectRoutingEnabled);

    click("ai-assist-master-switch");
    EXPECT_TRUE(waitUntil([&] { return checked("ai-assist-master-switch"); }));
    EXPECT_TRUE(row().aiAssistEnabled);
}

} // namespace
} // namespace orvel
