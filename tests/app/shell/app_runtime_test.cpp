#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/storage/app_data_directory.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/theme/theme.h"
#include "app/shell/app_runtime.h"
#include "app/shell/orvel_app.h"
#include "app/shell/orvel_views.h"
#include "engine/engine.h"
#include "tests/app/core/database/schema_fixtures.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sqlite3.h>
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
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull()) << "every window has the app's icon";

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
    // The message lies across the window in the app's look, not in a strip at its edge.
    EXPECT_EQ(error->width(), window.width());
    EXPECT_EQ(error->height(), window.height());
    QQuickItem* card = findItem(error, "objectName", QStringLiteral("startup-error-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 520);
    const QPointF cardCentre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    EXPECT_NEAR(cardCentre.x(), window.width() / 2.0, 1);
    EXPECT_NEAR(cardCentre.y(), window.height() / 2.0, 1);
    EXPECT_EQ(card->property("color").value<QColor>(),
              platformPaletteIsDark() ? OrvelPalette::dark().surface : OrvelPalette::light().surface);
    QQuickItem* quit = findItem(error, "text", QStringLiteral("Quit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->property("font").value<QFont>().family(), Theme::fontFamily());
    EXPECT_EQ(quit->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    test::saveScreenshot(&window, QStringLiteral("startup-error-failed-move"));
    // The button shows on the software renderer too: its accent fill, and its white label on it.
    const QImage shot = window.grabWindow();
    const QRect button = quit->mapRectToScene(QRectF(0, 0, quit->width(), quit->height())).toRect();
    EXPECT_EQ(shot.pixelColor(button.left() + 6, button.center().y()), Theme::accent());
    int labelPixels = 0;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            labelPixels += shot.pixelColor(x, y).lightness() > 230;
    EXPECT_GT(labelPixels, 20);
    QMetaObject::invokeMethod(quit, "clicked");
    test::drainEvents();
    EXPECT_EQ(quits, 1);
}

namespace {

void storeDarkTheme(const QString& folder) {
    AppDatabase db([folder] { return folder; });
    test::await(SettingsDao(db).setThemeMode(ThemeMode::dark));
}

// How light the image is on average, 0 (black) to 1 (white).
double meanLightness(const QImage& image) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            sum += image.pixelColor(x, y).lightnessF();
            ++count;
        }
    }
    return count ? sum / count : 1;
}

} // namespace

TEST(AppRuntime, AStoredDarkThemeIsDarkFromTheFirstFrame) {
    QTemporaryDir folder{test::scratchTemplate()};
    storeDarkTheme(folder.path());
    // As the host does: the window is up before the app starts.
    QQuickWindow window;
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.contentItem()->width() == 1000; }));
    engine::Engine engine(&window);
    AppRuntime::Options options;
    options.resolveAppDataDirectory = [path = folder.path()] { return resolvedTo(path); };
    AppRuntime runtime(engine, std::move(options));
    auto running = runtime.run();
    ASSERT_TRUE(test::waitUntil([&] { return runtime.views() != nullptr; }));

    // The first frame of the view, before any later event could blend the theme over.
    const QImage first = window.grabWindow();
    EXPECT_LT(meanLightness(first), 0.3);
    test::saveScreenshot(&window, QStringLiteral("startup-dark-first-frame"));
    // Let the start-up's channel calls finish before everything goes.
    test::drainEvents();
    runtime.shutdown();
    window.grabWindow();
}

// The executable's own --screenshot, over a home whose stored theme is dark.
TEST(AppRuntime, TheScreenshotOfAStoredDarkThemeIsDark) {
    const QString orvel = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Orvel"));
    if (!QFileInfo::exists(orvel)) GTEST_SKIP() << "Orvel is not built";
    QTemporaryDir home{test::scratchTemplate()};
    const QString data = QDir(home.path()).filePath(QStringLiteral(".local/share"));
    const QString appData = QDir(data).filePath(QStringLiteral("Halvenor/Orvel"));
    ASSERT_TRUE(QDir().mkpath(appData));
    storeDarkTheme(appData);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QDir(home.path()).filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // Leak detection stays on, with the suppressions the suite runs with.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") +
                                                           orvel::test::testsSourceDir() +
                                                           QStringLiteral("/support/lsan.supp"));
    process.setProcessEnvironment(environment);
    const QString shot = QDir(home.path()).filePath(QStringLiteral("shot.png"));
    process.start(orvel, {QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(process.waitForFinished(90000)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(meanLightness(image), 0.3);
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

// Quitting while start-up is opening the database: shutdown stops the start-up after that step and waits for
// it, so the database's worker is done and its object gone before shutdown returns, and nothing shows.
TEST(AppRuntime, AShutdownWhileTheDatabaseOpensWaitsForTheOpenAndStopsStartUp) {
    test::QmlWarnings warnings;
    QTemporaryDir folder{test::scratchTemplate()};
    QQuickWindow window;
    engine::Engine engine(&window);
    // The worker asks for the folder as it opens the file; it is held there until the test lets it go.
    QSemaphore opening;
    QSemaphore proceed;
    std::weak_ptr<AppDatabase> opened;
    int quits = 0;
    AppRuntime::Options options;
    options.resolveAppDataDirectory = [path = folder.path()] { return resolvedTo(path); };
    options.quit = [&quits] { ++quits; };
    options.overrides.push_back(appDatabaseProvider.overrideWith([&, path = folder.path()](Ref& ref) {
        auto database = std::make_shared<AppDatabase>([&opening, &proceed, path] {
            opening.release();
            proceed.acquire();
            return path;
        });
        ref.onDispose([database] { database->closeSoon(); });
        opened = database;
        return database;
    }));
    auto runtime = std::make_unique<AppRuntime>(engine, std::move(options));
    auto running = runtime->run();
    ASSERT_TRUE(test::waitUntil([&] { return opening.available() == 1; }));

    // The schema is written while shutdown waits.
    QTimer::singleShot(100, [&proceed] { proceed.release(); });
    runtime->shutdown();
    EXPECT_TRUE(running.isReady()) << "start-up is over when shutdown returns";
    EXPECT_FALSE(runtime->starting());
    EXPECT_TRUE(opened.expired()) << "the database and its worker are gone";
    EXPECT_EQ(runtime->container(), nullptr);
    EXPECT_EQ(runtime->views(), nullptr);
    EXPECT_EQ(runtime->errorView(), nullptr);
    EXPECT_EQ(quits, 0);
    runtime.reset();

    // The open ran to its end: the file is at the current schema version.
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder.filePath(QString::fromLatin1(AppDatabase::fileName))),
                              &file, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* version = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file, "PRAGMA user_version", -1, &version, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), AppDatabase::schemaVersion);
    sqlite3_finalize(version);
    sqlite3_close(file);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

namespace {

// Stops a recording as its panel's button does: nobody awaits it.
QCoro::Task<void> stopInTheBackground(std::shared_ptr<MeetingTranscriptionService> service, QString id) {
    co_await service->stopRecording(std::move(id));
}

} // namespace

// A recording stopped just before the app quits finishes while its database and the host's channel are
// still there: its audio is deleted and its row completed, rather than the rest of it resuming after the
// channel's messenger is gone.
TEST(AppRuntime, AShutdownLetsWorkLeftRunningFinishBeforeTheDatabaseAndChannelsClose) {
    test::QmlWarnings warnings;
    QTemporaryDir folder{test::scratchTemplate()};
    QQuickWindow window;
    engine::Engine engine(&window);
    test::FakeNativeChannel native(engine.hostMessenger(), u"meeting_transcription");
    native.answer("checkAvailability", engine::mapOf({{"supported", true}, {"localeInstalled", true}}));
    native.answer("micPermissionStatus", "authorized");
    native.answerNothing("requestSystemAudioPermission");
    native.answer("startRecording", engine::mapOf({{"audioPath", folder.filePath("standup.wav")},
                                                   {"localeId", "en-US"},
                                                   {"systemAudio", false}}));
    native.hold("stopRecording");
    native.answerNotImplemented("summarize");
    native.answerNothing("deleteAudio");
    AppRuntime::Options options;
    options.resolveAppDataDirectory = [path = folder.path()] { return resolvedTo(path); };
    options.overrides.push_back(tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()));
    AppRuntime runtime(engine, std::move(options));
    auto running = runtime.run();
    ASSERT_TRUE(test::waitUntil([&] { return runtime.views() != nullptr; }));
    ProviderContainer& container = *runtime.container();

    const auto database = container.read(appDatabaseProvider);
    auto meeting = MeetingsCompanion::insert(QStringLiteral("Standup"), QDateTime::currentDateTimeUtc(),
                                             QDateTime::currentDateTimeUtc().addSecs(1800));
    const QString meetingId = genId();
    meeting.id = meetingId;
    auto insert = [database, meeting](SqlConnection& c) { c.insert(database->meetings(), meeting); };
    test::await(database->transaction(std::move(insert)));
    const auto service = container.read(meetingTranscriptionServiceProvider);
    const MeetingRecording started = test::await(service->startRecording(meetingId, std::nullopt));
    runDetached(stopInTheBackground(service, started.id), QStringLiteral("Stopping the recording"));
    ASSERT_TRUE(test::waitUntil([&] { return native.heldCount("stopRecording") == 1; }));

    // The host hands the transcript over only once the app is quitting.
    QTimer::singleShot(50, [&native] {
        native.release("stopRecording",
                       engine::MethodReply::success(engine::mapOf(
                           {{"transcript", "Ana sends the deck."}, {"systemAudioSilent", false}})));
    });
    runtime.shutdown();
    window.grabWindow();

    EXPECT_FALSE(detachedWorkRunning()) << runningDetachedWork().join(", ").toStdString();
    EXPECT_EQ(native.lastArguments("deleteAudio"),
              engine::mapOf({{"audioPath", folder.filePath("standup.wav")}}));
    EXPECT_TRUE(database->isClosed());
    AppDatabase reopened([path = folder.path()] { return path; });
    const std::optional<MeetingRecording> stored =
        test::await(reopened.meetingRecordingsDao().getById(started.id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, RecordingStatus::completed);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
