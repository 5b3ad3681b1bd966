#include "app/core/database/database_provider.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/storage/app_data_directory.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/shell/app_runtime.h"
#include "app/shell/orvel_app.h"
#include "app/shell/orvel_views.h"
#include "engine/engine.h"
#include "tests/app/core/database/schema_fixtures.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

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

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A database of the current version with enough rows to span many pages.
void writeFilledDatabase(const QString& folder) {
    AppDatabase db([folder] { return folder; });
    test::await(db.transaction([&db](SqlConnection& c) {
        for (int i = 0; i < 400; ++i)
            c.insert(db.tasks(), TasksCompanion::insert(QStringLiteral("Task %1 ").arg(i).repeated(20)));
    }));
}

void writeVersion(const QString& path, int version) {
    SqlConnection c;
    c.open(path);
    c.execute(QStringLiteral("CREATE TABLE settings (id TEXT PRIMARY KEY)"));
    c.setUserVersion(version);
}

struct UnopenableCase {
    const char* name;
    std::function<void(const QString& folder, const QString& file)> prepare;
    const char* sentence;
    bool needsPermissions = false; // root reads and writes anything: such a case runs for other users only
};

} // namespace

TEST(AppRuntime, ADatabaseThatCannotBeOpenedShowsItsPathAndCauseAndIsLeftAsItWas) {
    const UnopenableCase cases[] = {
        {"random bytes",
         [](const QString&, const QString& file) {
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             QByteArray noise(64 * 1024, '\0');
             for (qsizetype i = 0; i < noise.size(); ++i)
                 noise[i] = char((i * 7919 + 13) % 251);
             out.write(noise);
         },
         "is not an Orvel database or is damaged"},
        {"truncated",
         [](const QString& folder, const QString& file) {
             writeFilledDatabase(folder);
             QFile out(file);
             ASSERT_TRUE(out.resize(out.size() / 2));
         },
         "is not an Orvel database or is damaged"},
        {"a directory", [](const QString&, const QString& file) { ASSERT_TRUE(QDir().mkpath(file)); },
         "Is a directory"},
        {"written by a newer version", [](const QString&, const QString& file) { writeVersion(file, 60); },
         "newer version of Orvel (schema version 60"},
        {"read-only folder needing an upgrade",
         [](const QString& folder, const QString& file) {
             test::writeFixture(file, 52);
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
         },
         "Permission denied", true},
        {"read-only folder without a database",
         [](const QString& folder, const QString&) {
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
         },
         "Permission denied", true},
    };
    for (const UnopenableCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && geteuid() == 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": permissions do not bind root\n";
            continue;
        }
        QTemporaryDir folder{test::scratchTemplate()};
        const QString file = folder.filePath(QString::fromLatin1(AppDatabase::fileName));
        c.prepare(folder.path(), file);
        const QByteArray before = bytesOf(file);

        QQuickWindow window;
        window.resize(800, 600);
        engine::Engine engine(&window);
        int quits = 0;
        AppRuntime::Options options;
        options.resolveAppDataDirectory = [path = folder.path()] { return resolvedTo(path); };
        options.quit = [&quits] { ++quits; };
        AppRuntime runtime(engine, std::move(options));
        auto running = runtime.run();
        ASSERT_TRUE(test::waitUntil([&] { return runtime.errorView() != nullptr; }));

        EXPECT_EQ(runtime.container(), nullptr) << "nothing runs on an unopened database";
        EXPECT_EQ(runtime.views(), nullptr);
        const QString message = runtime.errorView()->property("message").toString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(file))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.sentence))) << message.toStdString();
        window.show();
        EXPECT_FALSE(window.grabWindow().isNull());
        test::saveScreenshot(&window, QStringLiteral("startup-error-") +
                                          QString::fromLatin1(c.name).replace(u' ', u'-'));

        window.close();
        EXPECT_EQ(quits, 1) << "closing the view quits";
        runtime.shutdown();
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(bytesOf(file), before) << "the file is left byte for byte";
        EXPECT_EQ(QFileInfo(file).isDir(), QString::fromLatin1(c.name) == u"a directory");
    }
}
