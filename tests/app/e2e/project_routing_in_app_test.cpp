// Project routing in the running app, with Google faked behind the app's providers and the on-device
// model played by a scripted native end: a sync files a new meeting under the project the model was
// fairly sure of, its editor offers Undo, and Undo takes the project off the editor and the row for good.
// Without a native end nothing is filed and no editor shows the note.
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/calendar/calendar_sync_service.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/meetings/meeting_editor.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/router/router.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/theme/theme.h"
#include "app/shell/app_provider_container.h"
#include "tests/support/app_window.h"
#include "tests/support/calendar_sync_fakes.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/near_white.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

// The app over a fresh folder with one Google calendar, "Work", holding a design review tomorrow, and a
// project "Website"; project routing is switched on.
class RoutingApp {
public:
    explicit RoutingApp(bool withModel) {
        if (withModel) native.emplace(channels.second(), u"on_device_decisions");
        api->listings["work"] = [](const std::optional<QString>&) {
            return listingOf({timedEvent("review", "Website design review", local(2025, 3, 5, 14),
                                         local(2025, 3, 5, 15))});
        };
        std::vector<Override> overrides{
            appDataDirectoryProvider.overrideWithValue(dir.path()),
            binaryMessengerProvider.overrideWithValue(&channels.first()),
            calendarAuthServiceProvider.overrideWithValue(std::shared_ptr<CalendarAuthService>(auth)),
            googleCalendarApiClientProvider.overrideWithValue(std::shared_ptr<GoogleCalendarApiClient>(api))};
        for (auto& o : shellOverrides())
            overrides.push_back(std::move(o));
        container.emplace(std::move(overrides));
        AppDatabase& db = database();
        const auto account =
            await(db.calendarAccountsDao().upsertAccount("me@example.com", "Me", "token-key"));
        calendarId =
            await(db.calendarSubscriptionsDao().upsertSubscription(account.id, "work", "Work", {})).id;
        auto project = ProjectsCompanion::insert(QStringLiteral("Website"));
        project.id = website;
        await(db.projectsDao().insertProject(project));
        await(setAiFeatureEnabled(db.settingsDao(), AiFeature::projectRouting, true));

        window = showAppWindow(engine, *container, QSize(1280, 900), &error);
    }
    ~RoutingApp() {
        editor = QCoro::Task<void>();
        closeAppWindow(window);
        drainEvents();
        container.reset();
        drainEvents();
    }

    AppDatabase& database() { return *container->read(appDatabaseProvider); }
    void sync() { await(container->notifier(calendarSyncControllerProvider).syncAllWithResult()); }
    std::optional<QString> reviewId() {
        return await(database().meetingsDao().findGoogleMirrorId(calendarId, "review"));
    }
    std::optional<QString> projectOf(const QString& meetingId) {
        return await(database().meetingsDao().getMeetingById(meetingId))->projectId;
    }
    void openEditor(const QString& meetingId) {
        editor = showMeetingEditorById(container->read(rootNavigatorKey),
                                       container->read(meetingsDaoProvider), meetingId, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return find("meeting-editor-done") != nullptr; }));
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    bool chipSelected() const {
        QQuickItem* chip = find("task-project-chip-" + website);
        return chip && chip->property("selected").toBool();
    }

    QmlWarnings warnings;
    ScopedTimeZone zone{"America/New_York"};
    TestClock clock{local(2025, 3, 4, 10, 0)};
    ScopedClock useClock{clock};
    QTemporaryDir dir{scratchTemplate()};
    engine::MessengerPair channels;
    std::optional<FakeNativeChannel> native;
    std::shared_ptr<FakeCalendarAuth> auth = std::make_shared<FakeCalendarAuth>();
    std::shared_ptr<FakeCalendarApi> api = std::make_shared<FakeCalendarApi>();
    std::optional<ProviderContainer> container;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QString error;
    QString calendarId;
    QString website = genId();
    QCoro::Task<void> editor;
};

// Answers every subject of a request with the project key, at medium certainty.
engine::MethodReply websiteForEach(const engine::ChannelValue& arguments) {
    engine::ChannelMap answers;
    const engine::ChannelValue subjects = arguments.value(u"subjects");
    for (const engine::ChannelValue& subject : subjects.toList())
        answers.emplace_back(
            subject.value(u"id"),
            engine::mapOf({{"type", "choice"}, {"certainty", "medium"}, {"choice", "website"}}));
    return engine::MethodReply::success(engine::mapOf({{"answers", answers}}));
}

TEST(ProjectRoutingInApp, ASyncedMeetingGetsItsProjectAndUndoTakesItBackForGood) {
    RoutingApp app(true);
    ASSERT_TRUE(app.window && app.error.isEmpty()) << app.error.toStdString();
    app.native->answerWith("evaluate", websiteForEach);

    app.sync();
    const std::optional<QString> review = app.reviewId();
    ASSERT_TRUE(review);
    EXPECT_EQ(app.projectOf(*review), app.website);
    ASSERT_EQ(app.native->calls().size(), 1u);

    app.openEditor(*review);
    ASSERT_TRUE(waitUntil([&] { return app.find("routed-project-banner") != nullptr; }));
    EXPECT_TRUE(showsText(app.find("routed-project-banner"), "AI Assist picked this project."));
    EXPECT_TRUE(waitUntil([&] { return app.chipSelected(); }));
    EXPECT_TRUE(saveScreenshot(app.window.get(), QStringLiteral("project-routing-in-app")));

    clickCentre(app.window.get(), app.find("routed-project-undo"));
    EXPECT_TRUE(waitUntil([&] { return app.find("routed-project-banner") == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !app.projectOf(*review); })) << "the row lost its project";
    EXPECT_TRUE(waitUntil([&] { return !app.chipSelected(); })) << "and so did the editor";

    app.sync();
    EXPECT_EQ(app.native->calls().size(), 1u) << "an undone meeting is not offered again";
    EXPECT_FALSE(app.projectOf(*review));
    EXPECT_TRUE(app.warnings.messages().isEmpty()) << app.warnings.messages().join('\n').toStdString();
}

TEST(ProjectRoutingInApp, WithoutAModelNothingIsFiled) {
    RoutingApp app(false);
    ASSERT_TRUE(app.window && app.error.isEmpty()) << app.error.toStdString();

    app.sync();
    const std::optional<QString> review = app.reviewId();
    ASSERT_TRUE(review);
    EXPECT_FALSE(app.projectOf(*review));

    app.openEditor(*review);
    drainEvents();
    EXPECT_FALSE(app.find("routed-project-banner"));
    EXPECT_TRUE(app.warnings.messages().isEmpty()) << app.warnings.messages().join('\n').toStdString();
}

// The note with Undo and Keep drawn where each editor puts it, in both themes: a task the palette filed
// and a note filed on save, each with a live decision. In dark no light block is left around it.
TEST(ProjectRoutingInApp, TheNoteShowsInTheTaskAndNoteEditorsInBothThemes) {
    RoutingApp app(false);
    ASSERT_TRUE(app.window && app.error.isEmpty()) << app.error.toStdString();
    AppDatabase& db = app.database();
    auto task = TasksCompanion::insert(QStringLiteral("Draft the launch post"));
    const QString taskId = genId();
    task.id = taskId;
    task.projectId = app.website;
    await(db.run([&db, task](SqlConnection& c) { c.insert(db.tasks(), task); }));
    const QString noteId =
        await(db.notesDao().createNote(QStringLiteral("Launch notes"), app.website, QString(), QString())).id;
    for (const auto& [type, id] :
         {std::pair{RoutedEntityType::task, taskId}, {RoutedEntityType::note, noteId}})
        await(db.projectRoutingDecisionsDao().record(type, id, app.website, 0.7,
                                                     ProjectRoutingDisposition::applyWithUndo));

    auto* theme = app.engine.singletonInstance<Theme*>(qmlTypeId("Orvel.Theme", 1, 0, "Theme"));
    ASSERT_TRUE(theme);
    const auto navigator = app.container->read(rootNavigatorKey);
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            drainEvents();
            app.window->grabWindow();
        }
        QTest::qWait(400); // dialogs fade in
        drainEvents();
    };
    const auto check = [&](const QString& name, bool dark) {
        ASSERT_TRUE(waitUntil([&] { return app.find("routed-project-banner") != nullptr; }))
            << name.toStdString();
        EXPECT_TRUE(showsText(app.find("routed-project-banner"), "AI Assist picked this project."));
        EXPECT_TRUE(app.find("routed-project-undo") && app.find("routed-project-keep"));
        settle();
        const QString shot = name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        EXPECT_TRUE(saveScreenshot(app.window.get(), QStringLiteral("project-routing-") + shot));
        if (dark) {
            EXPECT_LT(largestNearWhiteArea(app.window->grabWindow()).pixels, 3000) << shot.toStdString();
        }
    };

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        await(db.settingsDao().setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        const bool dark = mode == ThemeMode::dark;

        app.editor = [](auto shown) -> QCoro::Task<void> {
            co_await std::move(shown);
        }(showEditTaskDialogById(navigator, app.container->read(tasksDaoProvider), taskId));
        check(QStringLiteral("task-editor"), dark);
        navigator->dismissAll();
        ASSERT_TRUE(waitUntil([&] { return showingPopups(app.window.get()).isEmpty(); }));

        app.container->read(routerProvider)->go(QStringLiteral("/notes/") + noteId);
        check(QStringLiteral("note-editor"), dark);
        app.container->read(routerProvider)->go(QStringLiteral("/today"));
        drainEvents();
    }
    EXPECT_TRUE(app.warnings.messages().isEmpty()) << app.warnings.messages().join('\n').toStdString();
}

} // namespace
