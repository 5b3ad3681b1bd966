// The AI switches in the running app, as a user reaches them: the settings sheet's AI Assist pane on a
// fresh database with no on-device model behind the app, then the same file opened again with a native
// end that says this computer cannot run one. A switch the user turned on stays on across the restart and
// across the master switch going off and on again, and the settings search finds the pane.
#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/shell/app_main.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/in_app_host.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

// Scrolls every Flickable around the item so that its middle shows, where a click will land.
void scrollIntoView(QQuickItem* item) {
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable")) continue;
        auto* content = view->property("contentItem").value<QQuickItem*>();
        if (!content) continue;
        const qreal middle = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
        const qreal bottom = std::max<qreal>(0, view->property("contentHeight").toReal() - view->height());
        view->setProperty("contentY", std::clamp<qreal>(middle - view->height() / 2, 0, bottom));
    }
}

const QStringList featureNames{
    "projectRouting",          "captureModeInference",       "meetingAttendanceReconciliation",
    "backlogDayPlanProposals", "meetingActionItemFiltering", "untrackedGapClassification"};

// One run of the app on the folder, from start-up to its window taken down.
class AppRun {
public:
    AppRun(const QString& directory, const QString& cache) : host(directory, QSize(1280, 900)) {
        container = await(
            appMain(host, {appCacheDirectoryProvider.overrideWithValue(cache),
                           tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>())}));
    }
    ~AppRun() {
        closeAppWindow(host.window);
        drainEvents();
        container.reset();
        drainEvents();
    }

    bool started() const { return container && host.window && host.error.isEmpty(); }
    QQuickItem* find(const QString& name) const { return findVisibleItem(host.window.get(), name); }
    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name) && find(name)->isEnabled(); })) << name.toStdString();
        // The settings sheet has a fixed height: a row further down is scrolled to first, as a user would.
        scrollIntoView(find(name));
        drainEvents();
        clickCentre(host.window.get(), find(name));
    }
    bool checked(const QString& name) const { return find(name) && find(name)->property("checked").toBool(); }
    // The feature switches that are on, by name.
    QStringList featuresOn() const {
        QStringList on;
        for (const QString& name : featureNames)
            if (checked("ai-feature-switch-" + name)) on << name;
        return on;
    }
    QString statusText() const {
        QQuickItem* text = find("on-device-model-status-text");
        return text ? text->property("text").toString() : QString();
    }
    void openAiAssistPane() {
        click("sidebar-settings-button");
        ASSERT_TRUE(waitUntil([&] { return find("settings-rail"); }));
        click("settings-category-aiAssist");
        ASSERT_TRUE(waitUntil([&] {
            return find("settings-pane-aiAssist") && find("ai-assist-master-switch") &&
                   find("ai-assist-master-switch")->isEnabled() && !statusText().isEmpty();
        }));
    }
    void closeSettings() {
        click("settings-close");
        ASSERT_TRUE(waitUntil([&] { return !find("settings-rail"); }));
    }
    Setting row() { return await(container->read(settingsDaoProvider)->watchSettings().first()); }

    InAppHost host;
    std::unique_ptr<ProviderContainer> container;
};

} // namespace

TEST(AiAssistInApp, TheSwitchesKeepTheirValuesAcrossARestartAndTheMasterSwitch) {
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir cache{scratchTemplate()};
    {
        AppRun app(dir.path(), cache.path());
        ASSERT_TRUE(app.started()) << app.host.error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return app.find("day-planner-screen"); }));
        app.openAiAssistPane();
        EXPECT_TRUE(app.checked("ai-assist-master-switch"));
        EXPECT_EQ(app.featuresOn(),
                  (QStringList{"meetingAttendanceReconciliation", "untrackedGapClassification"}));
        EXPECT_EQ(app.statusText(),
                  "Needs an on-device language model, and none is installed for Orvel on this "
                  "computer. Until then, the features marked \"with a language model\" stay quiet.");
        saveScreenshot(app.host.window.get(), QStringLiteral("ai-assist-in-app"));

        app.click("ai-feature-switch-backlogDayPlanProposals");
        ASSERT_TRUE(waitUntil([&] { return app.row().aiDayPlanProposalsEnabled; }));

        // The search finds the pane by what it is about.
        app.click("settings-search");
        for (const char ch : std::string("language model"))
            QTest::keyClick(app.host.window.get(), ch);
        drainEvents();
        EXPECT_TRUE(waitUntil([&] { return app.find("settings-category-aiAssist"); }));
        EXPECT_FALSE(app.find("settings-category-backup")) << "only what matches stays in the rail";
        app.closeSettings();
    }
    {
        AppRun app(dir.path(), cache.path());
        FakeNativeChannel native(app.host.pair.first(), u"on_device_decisions");
        native.answer("availability", "deviceNotEligible");
        ASSERT_TRUE(app.started()) << app.host.error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return app.find("day-planner-screen"); }));
        app.openAiAssistPane();
        EXPECT_EQ(app.statusText(),
                  "This computer can't run the on-device model, so the features marked \"with "
                  "a language model\" stay quiet.");
        const QStringList chosen{"meetingAttendanceReconciliation", "backlogDayPlanProposals",
                                 "untrackedGapClassification"};
        EXPECT_EQ(app.featuresOn(), chosen) << "still on after the restart";

        app.click("ai-assist-master-switch");
        ASSERT_TRUE(waitUntil([&] { return !app.row().aiAssistEnabled; }));
        app.click("ai-assist-master-switch");
        ASSERT_TRUE(waitUntil([&] { return app.row().aiAssistEnabled; }));
        EXPECT_TRUE(waitUntil([&] { return app.featuresOn() == chosen; }))
            << app.featuresOn().join(", ").toStdString();
        app.closeSettings();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
