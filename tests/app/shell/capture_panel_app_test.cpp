// The capture panel's view as the host gets it: a further engine view that the shell fills with
// CapturePanelApp. The host's request opens the quick-capture palette there, hung from the top over a
// see-through window; saving files the capture without a toast and tells the host the palette closed; the
// stored theme mode holds whatever the system's look. Renders of the palette in the panel, light and dark.
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/theme/theme.h"
#include "app/features/companion/companion_bridge.h"
#include "app/shell/app_provider_container.h"
#include "app/shell/orvel_views.h"
#include "engine/engine.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"
#include "tests/support/timer_fixture.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using engine::mapOf;

namespace {

class CapturePanelView : public ::testing::Test {
protected:
    test::QmlWarnings warnings;
    QTemporaryDir appData;
    engine::MessengerPair pair;
    QQuickWindow main;
    engine::Engine engine{&main};
    ProviderContainer container{overrides()};
    test::FakeNativeChannel host{pair.first(), u"companion"};
    QQmlEngine qml;
    std::unique_ptr<OrvelViews> views;
    QQuickWindow* panel = nullptr;

    std::vector<Override> overrides() {
        std::vector<Override> all{appDataDirectoryProvider.overrideWithValue(appData.path()),
                                  binaryMessengerProvider.overrideWithValue(&pair.second())};
        for (auto& o : shellOverrides())
            all.push_back(std::move(o));
        return all;
    }

    void SetUp() override {
        for (const char* method : {"update", "ready", "captureClosed"})
            host.answerNothing(QString::fromLatin1(method));
        container.read(companionBridgeProvider);
        engine.setMultiViewEnabled(true);
        setProviderContainer(qml, &container);
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        views = std::make_unique<OrvelViews>(engine, qml);
        const auto view = engine.createView();
        ASSERT_TRUE(view);
        panel = view->window;
        panel->resize(508, 560);
        theme()->setAnimated(false);
    }

    void TearDown() override {
        // Palettes still open close with the view, before the engine goes.
        views.reset();
        if (panel) panel->grabWindow();
        main.grabWindow();
        test::awaitTimerRestored(container);
        test::drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    Theme* theme() { return qml.singletonInstance<Theme*>(qmlTypeId("Orvel.Theme", 1, 0, "Theme")); }
    QQuickItem* field() const {
        return test::findVisibleItem(panel, QStringLiteral("quick-capture-text-field"));
    }
    int closedCount() const { return int(host.methods().count(QStringLiteral("captureClosed"))); }
    bool paletteFocused() const { return field() && field()->hasActiveFocus(); }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            test::drainEvents();
            panel->grabWindow();
        }
    }
    // The palette's popup, which places its card in the panel.
    QObject* palette() const {
        QQuickItem* item = field();
        while (item && !(item->parent() && item->parent()->inherits("QQuickPopup")))
            item = item->parentItem();
        return item ? item->parent() : nullptr;
    }
};

} // namespace

TEST_F(CapturePanelView, ARequestOpensThePaletteAtTheTopOverNothingAndSavingClosesItQuietly) {
    // Asked before the panel has drawn: the palette waits for its first frame.
    host.sendToLibrary(QStringLiteral("openCapture"), mapOf({{"willRestorePrevious", true}}));
    test::drainEvents();
    EXPECT_FALSE(field());
    panel->show();
    ASSERT_TRUE(test::waitUntil([&] { return paletteFocused(); }));
    settle();
    EXPECT_TRUE(test::showingPopups(&main).isEmpty()) << "in the panel, not the main window";
    QObject* shown = palette();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("y").toReal(), 16);
    EXPECT_EQ(shown->property("x").toReal(), (508 - shown->property("width").toReal()) / 2);
    // Nothing dims the panel around the card: beside and below it the desktop shows through.
    EXPECT_EQ(shown->property("barrierColor").value<QColor>().alpha(), 0);
    EXPECT_TRUE(test::saveScreenshot(panel, QStringLiteral("capture-panel-light")));

    // A second request while it is open changes nothing.
    host.sendToLibrary(QStringLiteral("openCapture"), mapOf({{"willRestorePrevious", true}}));
    settle();
    EXPECT_EQ(test::showingPopups(panel).filter(QStringLiteral("QuickCapturePalette")).size(), 1);

    for (const char key : QByteArrayLiteral("Ideas for the offsite"))
        QTest::keyClick(panel, key);
    QTest::keyClick(panel, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return closedCount() == 1; }));
    settle();
    EXPECT_FALSE(field());
    EXPECT_TRUE(test::showingPopups(panel).isEmpty()) << "no toast: the user is back elsewhere";
    EXPECT_FALSE(test::findVisibleItem(panel, QStringLiteral("snack-bar")));
    const auto notes = test::await(container.read(notesDaoProvider)->watchAllNotes().first());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].title, "Ideas for the offsite");
    EXPECT_EQ(closedCount(), 1);
}

TEST_F(CapturePanelView, TheStoredDarkModeHoldsWhateverTheSystemLooksLike) {
    theme()->setDesktopPrefersDark(false);
    test::await(container.read(settingsDaoProvider)->setThemeMode(ThemeMode::dark));
    ASSERT_TRUE(test::waitUntil([&] { return theme()->isDark(); }));
    host.sendToLibrary(QStringLiteral("openCapture"),
                       mapOf({{"willRestorePrevious", true}, {"browserCaptureDenied", true}}));
    panel->show();
    ASSERT_TRUE(test::waitUntil([&] { return paletteFocused(); }));
    settle();
    QObject* shown = palette();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("y").toReal(), 16);
    EXPECT_TRUE(test::saveScreenshot(panel, QStringLiteral("capture-panel-dark")));

    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return closedCount() == 1; }));
}
