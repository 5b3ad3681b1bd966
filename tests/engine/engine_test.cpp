#include "engine/engine.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QLibrary>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel::engine;

namespace {
int entryCalls = 0;
EngineApi* entryEngine = nullptr;
void countingEntry(EngineApi* engine) {
    ++entryCalls;
    entryEngine = engine;
}
} // namespace

TEST(Engine, RunsTheEntryExactlyOnce) {
    QQuickWindow window;
    Engine engine(&window);
    entryCalls = 0;
    EXPECT_TRUE(engine.startApp(&countingEntry));
    EXPECT_FALSE(engine.startApp(&countingEntry));
    EXPECT_EQ(entryCalls, 1);
    EXPECT_EQ(entryEngine, &engine);
}

TEST(Engine, LoadsTheLibraryAndRunsItsEntryOnce) {
    QQuickWindow window;
    Engine engine(&window);
    QString error;
    ASSERT_TRUE(engine.startApp(orvel::test::builtFile(QStringLiteral(FAKE_APP_FILE)), &error))
        << error.toStdString();
    EXPECT_FALSE(engine.startApp(orvel::test::builtFile(QStringLiteral(FAKE_APP_FILE)), &error));
    auto calls = reinterpret_cast<int (*)()>(
        QLibrary(orvel::test::builtFile(QStringLiteral(FAKE_APP_FILE))).resolve("fake_app_entry_calls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 1);
}

TEST(Engine, AMissingLibraryFailsWithAReason) {
    QQuickWindow window;
    Engine engine(&window);
    QString error;
    EXPECT_FALSE(engine.startApp(QStringLiteral("/nonexistent/libApp.so"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Engine, CreatesAndRemovesFurtherViews) {
    QQuickWindow window;
    Engine engine(&window);
    QSignalSpy spy(&engine, &Engine::viewsChanged);
    int listenerCalls = 0;
    const auto listener = engine.addViewsListener([&] { ++listenerCalls; });

    ASSERT_EQ(engine.views().size(), 1);
    EXPECT_EQ(engine.views().first().id, engine.implicitViewId());
    EXPECT_EQ(engine.views().first().window, &window);

    // With multi-view off, creating a view fails and nothing changes.
    EXPECT_FALSE(engine.createView().has_value());
    EXPECT_EQ(engine.views().size(), 1);
    EXPECT_EQ(spy.count(), 0);

    engine.setMultiViewEnabled(true);
    const auto view = engine.createView();
    ASSERT_TRUE(view.has_value());
    EXPECT_NE(view->id, engine.implicitViewId());
    EXPECT_EQ(engine.views().size(), 2);
    EXPECT_EQ(engine.views().last(), *view);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(listenerCalls, 1);

    EXPECT_TRUE(engine.removeView(view->id));
    EXPECT_FALSE(engine.removeView(view->id));
    EXPECT_EQ(engine.views().size(), 1);
    EXPECT_EQ(spy.count(), 2);

    engine.removeListener(listener);
    engine.createView();
    EXPECT_EQ(listenerCalls, 2);
}

TEST(Engine, PublishesLifecycleFromTheMainWindow) {
    QQuickWindow window;
    Engine engine(&window);
    QList<AppLifecycleState> seen;
    engine.addLifecycleListener([&](AppLifecycleState s) { seen.append(s); });
    EXPECT_EQ(engine.lifecycleState(), AppLifecycleState::Hidden); // not shown yet
    window.show();
    ASSERT_TRUE(orvel::test::waitUntil([&] { return engine.lifecycleState() != AppLifecycleState::Hidden; }));
    window.hide();
    ASSERT_TRUE(orvel::test::waitUntil([&] { return engine.lifecycleState() == AppLifecycleState::Hidden; }));
    EXPECT_GE(seen.size(), 2);
    EXPECT_STREQ(lifecycleStateName(AppLifecycleState::Paused), "paused");
}

TEST(Engine, MessagesCrossBetweenTheEnds) {
    QQuickWindow window;
    Engine engine(&window);
    QByteArray received;
    engine.hostMessenger().setMessageHandler("com.halvenor.orvel/sleep",
                                             [&](const QByteArray& m, BinaryResponder r) {
                                                 received = m;
                                                 r.respond(QByteArray("ok"));
                                             });
    std::optional<QByteArray> reply;
    bool replied = false;
    engine.messenger().send("com.halvenor.orvel/sleep", QByteArray("\x01\x02", 2), [&](auto r) {
        reply = r;
        replied = true;
    });
    EXPECT_FALSE(replied);
    ASSERT_TRUE(orvel::test::waitUntil([&] { return replied; }));
    EXPECT_EQ(received, QByteArray("\x01\x02", 2));
    EXPECT_EQ(reply, QByteArray("ok"));
}
