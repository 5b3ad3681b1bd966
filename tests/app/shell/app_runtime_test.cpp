#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/shell/app_runtime.h"
#include "app/shell/orvel_app.h"
#include "app/shell/orvel_views.h"
#include "engine/engine.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QCoro::Task<QString> resolvedTo(QString directory) {
    co_return directory;
}

QCoro::Task<QString> failingMove() {
    throw AppDataMigrationError(QStringLiteral("/home/ada/.local/share/Orvel"),
                                QStringLiteral("Permission denied (/home/ada/Documents/note-images)"));
    co_return QString();
}

// The first item below `root` whose property `name` reads `value`.
QQuickItem* findItem(QQuickItem* root, const char* name, const QVariant& value) {
    if (!root) return nullptr;
    if (root->property(name) == value) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name, value)) return found;
    }
    return nullptr;
}

} // namespace

TEST(AppRuntime, StartsTheAppOnTodayAndClosesEverythingWhenItQuits) {
    test::QmlWarnings warnings;
    QTemporaryDir folder;
    QQuickWindow window;
    window.resize(1200, 800);
    engine::Engine engine(&window);
    auto store = std::make_shared<InMemoryTokenStore>();
    store->write(QStringLiteral("brevant.api_key"), QStringLiteral("legacy"));

    AppRuntime::Options options;
    options.resolveAppDataDirectory = [path = folder.path()] { return resolvedTo(path); };
    options.overrides.push_back(tokenStoreProvider.overrideWithValue(store));
    AppRuntime runtime(engine, std::move(options));
    auto running = runtime.run();
    ASSERT_TRUE(test::waitUntil([&] { return runtime.views() != nullptr; }));

    ProviderContainer* container = runtime.container();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->read(appDataDirectoryProvider), folder.path());
    EXPECT_FALSE(store->entries().contains(QStringLiteral("brevant.api_key")));
    ASSERT_NE(runtime.appModel(), nullptr);
    EXPECT_EQ(runtime.appModel()->router()->location(), QStringLiteral("/today"));
    QQuickItem* main = runtime.views()->rootOf(engine.implicitViewId());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->property("app").value<OrvelAppModel*>(), runtime.appModel());
    window.show();
    test::drainEvents();

    const auto database = container->read(appDatabaseProvider);
    runtime.shutdown();
    // The shell's images leave their textures to the window's next frame; draw it before the window goes.
    window.grabWindow();
    EXPECT_TRUE(database->isClosed());
    EXPECT_EQ(runtime.container(), nullptr);
    EXPECT_EQ(runtime.appModel(), nullptr);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(AppRuntime, AFailedMoveShowsTheErrorInTheMainWindowAndQuitIsAllThatIsLeft) {
    QQuickWindow window;
    window.resize(800, 600);
    engine::Engine engine(&window);
    int quits = 0;
    AppRuntime::Options options;
    options.resolveAppDataDirectory = [] { return failingMove(); };
    options.quit = [&quits] { ++quits; };
    AppRuntime runtime(engine, std::move(options));
    auto running = runtime.run();
    ASSERT_TRUE(test::waitUntil([&] { return runtime.errorView() != nullptr; }));

    EXPECT_EQ(runtime.container(), nullptr);
    EXPECT_EQ(runtime.views(), nullptr);
    QQuickItem* error = runtime.errorView();
    EXPECT_EQ(error->parentItem(), window.contentItem());
    const QString message = error->property("message").toString();
    EXPECT_TRUE(message.contains(QStringLiteral("/home/ada/.local/share/Orvel"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Permission denied"))) << message.toStdString();

    window.show();
    test::drainEvents();
    QQuickItem* quit = findItem(error, "text", QStringLiteral("Quit"));
    ASSERT_NE(quit, nullptr);
    QMetaObject::invokeMethod(quit, "clicked");
    test::drainEvents();
    EXPECT_EQ(quits, 1);
}
