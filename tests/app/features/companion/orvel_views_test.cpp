#include "app/features/companion/orvel_views.h"
#include "engine/engine.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;

TEST(OrvelViews, FillsTheMainViewAndFollowsFurtherViews) {
    test::QmlWarnings warnings;
    QQuickWindow window;
    engine::Engine engine(&window);
    engine.setMultiViewEnabled(true);
    QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/qt/qml"));

    OrvelViews views(engine, qml);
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
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
