// The context pack on Today in the running app: a task with a working note, a pull request of its
// project's saved repository (GitHub, faked on 127.0.0.1, answers "closed") and one tracked entry. Its
// timer starts the "Context" pill with 3 items; the flyout lists notes, links with a live "Closed" chip and
// recent work; stopping the timer takes the pill away.
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/timer_controller.h"
#include "app/shell/app_runtime.h"
#include "engine/engine.h"
#include "tests/support/app_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;

TEST(ContextPackInTheApp, TheTimersPackShowsOnTodayAndGoesWhenItStops) {
    QTemporaryDir folder;
    test::TestHttpServer github;
    github.on("GET", "/api/v3/repos/team/app/pulls/12",
              test::Reply::json(200, QJsonObject{{"number", 12},
                                                 {"title", "Batch the writes"},
                                                 {"state", "closed"},
                                                 {"user", QJsonObject{{"login", "octo"}}}}));
    QQuickWindow window;
    window.resize(1280, 800);
    engine::Engine engine(&window);
    AppRuntime::Options options;
    options.resolveAppDataDirectory = [path = folder.path()] { return test::appDataIn(path); };
    options.overrides.push_back(tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()));
    options.overrides.push_back(githubEndpointsProvider.overrideWithValue(GitHubEndpoints{
        QStringLiteral("http"), github.port(), QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}));
    AppRuntime runtime(engine, std::move(options));
    auto running = runtime.run();
    ASSERT_TRUE(test::waitUntil([&] { return runtime.views() != nullptr; }));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ProviderContainer& container = *runtime.container();
    AppDatabase& db = *container.read(appDatabaseProvider);

    const QString project = genId(), task = genId(), note = genId();
    test::await(db.run([&](SqlConnection& c) {
        auto p = ProjectsCompanion::insert(QStringLiteral("Atlas"));
        p.id = project;
        c.insert(db.projects(), p);
        auto n = NotesCompanion::insert(QStringLiteral("Sync plan"));
        n.id = note;
        c.insert(db.notes(), n);
        auto t = TasksCompanion::insert(QStringLiteral("Ship the calendar sync"));
        t.id = task;
        t.projectId = project;
        t.noteId = note;
        t.scheduledDate = localDayOf(clockNow());
        c.insert(db.tasks(), t);
        auto l = TaskLinksCompanion::insert(task, ExternalLinkType::github, QStringLiteral("team/app#12"),
                                            QStringLiteral("https://127.0.0.1/team/app/pull/12"));
        l.id = genId();
        c.insert(db.taskLinks(), l);
        auto e = TimeEntriesCompanion::insert(clockNow().addSecs(-7200));
        e.id = genId();
        e.taskId = task;
        e.projectId = project;
        e.endedAt = clockNow().addSecs(-3600);
        e.durationSeconds = 3600;
        c.insert(db.timeEntries(), e);
    }));
    test::await(
        container.read(projectsDaoProvider)
            ->insertGithubRepository(project,
                                     {QStringLiteral("127.0.0.1"), QStringLiteral("team"),
                                      QStringLiteral("app"), QStringLiteral("https://127.0.0.1/team/app")},
                                     0));
    test::await(container.read(githubConnectionServiceProvider)
                    ->saveConnection(QStringLiteral("127.0.0.1"), QStringLiteral("octo"),
                                     GithubAuthMethod::pat, QStringLiteral("ghp_t0ken")));

    container.read(routerProvider)->go(QStringLiteral("/today"));
    test::await(container.notifier(timerControllerProvider).start(task));
    const auto pill = [&] { return test::findVisibleItem(&window, QStringLiteral("context-pack-pill")); };
    ASSERT_TRUE(test::waitUntil([&] { return pill() != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] {
        auto* count = test::findVisibleItem(pill(), QStringLiteral("context-pack-count"));
        return count && count->property("text").toString() == "3";
    }));

    QTest::mouseClick(&window, Qt::LeftButton, {},
                      pill()->mapToScene(QPointF(pill()->width() / 2, pill()->height() / 2)).toPoint());
    for (const char* section :
         {"context-pack-section-Notes", "context-pack-section-Links", "context-pack-section-Recent work"})
        EXPECT_TRUE(test::waitUntil([&] { return test::findVisibleItem(&window, section) != nullptr; }))
            << section;
    ASSERT_TRUE(test::waitUntil([&] {
        auto* chip = test::findVisibleItem(&window, QStringLiteral("context-pack-chip"));
        return chip && chip->findChildren<QQuickItem*>().size() > 0 &&
               chip->childItems().value(0)->property("text").toString() == "Closed";
    }));
    EXPECT_TRUE(test::saveScreenshot(&window, QStringLiteral("today-context-pack-open")));

    test::await(container.notifier(timerControllerProvider).stop());
    EXPECT_TRUE(test::waitUntil([&] { return pill() == nullptr; }));

    runtime.shutdown();
    window.grabWindow();
}
