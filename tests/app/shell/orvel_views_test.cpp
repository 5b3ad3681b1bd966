#include "app/core/router/router.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/app_features.h"
#include "app/shell/orvel_views.h"
#include "engine/engine.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

TEST(OrvelViews, FillsTheMainViewAndFollowsFurtherViews) {
    test::QmlWarnings warnings;
    QQuickWindow window;
    engine::Engine engine(&window);
    engine.setMultiViewEnabled(true);
    // The views' view models bind to the engine's container, as in the app.
    QTemporaryDir appData;
    ProviderContainer container({appDataDirectoryProvider.overrideWithValue(appData.path()),
                                 routeTableProvider.overrideWithValue(appRouteTable())});
    QQmlEngine qml;
    setProviderContainer(qml, &container);
    qml.addImportPath(QStringLiteral("qrc:/qt/qml"));

    auto owned = std::make_unique<OrvelViews>(engine, qml);
    OrvelViews& views = *owned;
    QQuickItem* main = views.rootOf(engine.implicitViewId());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->window(), &window);

    const auto panel = engine.createView();
    ASSERT_TRUE(panel.has_value());
    QQuickItem* panelRoot = views.rootOf(panel->id);
    ASSERT_NE(panelRoot, nullptr);
    EXPECT_EQ(panelRoot->window(), panel->window);

    engine.removeView(panel->id);
    EXPECT_EQ(views.rootOf(panel->id), nullptr);
    EXPECT_EQ(views.rootOf(engine.implicitViewId()), main);

    window.show();
    test::drainEvents();
    owned.reset();
    // The shell's images leave their textures to the window's next frame; draw it before the window goes.
    window.grabWindow();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
