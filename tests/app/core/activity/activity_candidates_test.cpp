// The tasks and repositories a day's activity can be matched to, read from a real database: the week
// before the day counts from its local midnight, also where the clocks jump over midnight.
#include "app/core/activity/activity_candidates.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/project_github_repositories.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

class ActivityCandidatesTest : public ::testing::Test {
protected:
    QTemporaryDir dir_{test::scratchTemplate()};
    ProviderContainer container_{{appDataDirectoryProvider.overrideWithValue(dir_.path())}};
    std::shared_ptr<AppDatabase> db_ = container_.read(appDatabaseProvider);

    template <typename F> void run(F f) { test::await(db_->run(std::move(f))); }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        run([&](SqlConnection& c) { c.insert(db_->projects(), project); });
        return id;
    }
    QString addTask(const QString& title, TaskStatus status = TaskStatus::todo,
                    std::optional<QDateTime> completedAt = std::nullopt,
                    std::optional<QString> projectId = std::nullopt) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        task.status = status;
        task.completedAt = completedAt;
        task.projectId = projectId;
        run([&](SqlConnection& c) { c.insert(db_->tasks(), task); });
        return id;
    }
    void addLink(const QString& taskId, ExternalLinkType type, const QString& url,
                 std::optional<QString> externalId = std::nullopt) {
        auto link = TaskLinksCompanion::insert(taskId, type, QStringLiteral("link"), url);
        link.id = genId();
        link.externalId = externalId;
        run([&](SqlConnection& c) { c.insert(db_->taskLinks(), link); });
    }
    void addRepository(const QString& projectId, const QString& owner, const QString& repo) {
        auto row = ProjectGithubRepositoriesCompanion::insert(
            projectId, owner, repo, QStringLiteral("https://github.com/%1/%2").arg(owner, repo));
        row.id = genId();
        run([&](SqlConnection& c) { c.insert(db_->projectGithubRepositories(), row); });
    }

    ActivityCandidates candidatesFor(const QDate& day) {
        return test::await(container_.future(activityCandidatesProvider(day)));
    }
    static QStringList titles(const ActivityCandidates& candidates) {
        QStringList found;
        for (const ActivityTask& task : candidates.tasks)
            found << task.title;
        found.sort();
        return found;
    }
};

} // namespace

TEST_F(ActivityCandidatesTest, TasksDoneInTheWeekBeforeTheDayStayIn) {
    struct Case {
        const char* zone;
        QDate day;
    };
    // Berlin's clocks go forward within that week; Havana's jump from midnight to 01:00 on 8 March 2026,
    // so the week before the 15th begins at 01:00.
    const Case cases[] = {{"Europe/Berlin", QDate(2026, 4, 1)}, {"America/Havana", QDate(2026, 3, 15)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        test::ScopedTimeZone zone(c.zone);
        run([&](SqlConnection& connection) { connection.execute(QStringLiteral("DELETE FROM tasks")); });
        const QDateTime since = c.day.addDays(-7).startOfDay(Qt::LocalTime);
        if (QLatin1String(c.zone) == QLatin1String("America/Havana")) {
            ASSERT_EQ(since, local(2026, 3, 8, 1, 0));
        }
        addTask(QStringLiteral("open"));
        addTask(QStringLiteral("waiting"), TaskStatus::waiting);
        addTask(QStringLiteral("done at the week's first instant"), TaskStatus::done, since);
        addTask(QStringLiteral("done just before"), TaskStatus::done, since.addSecs(-1));
        addTask(QStringLiteral("cancelled"), TaskStatus::cancelled);
        EXPECT_EQ(titles(candidatesFor(c.day)),
                  (QStringList{QStringLiteral("done at the week's first instant"), QStringLiteral("open"),
                               QStringLiteral("waiting")}));
    }
}

TEST_F(ActivityCandidatesTest, CarriesTicketLinksAndTheRepositoriesOfProjectsThatExist) {
    test::ScopedTimeZone zone("Europe/Berlin");
    const QString widgets = addProject(QStringLiteral("Widgets"));
    const QString gone = addProject(QStringLiteral("Gone"));
    const QString task = addTask(QStringLiteral("Login"), TaskStatus::todo, std::nullopt, widgets);
    addLink(task, ExternalLinkType::jira, QStringLiteral("https://acme.atlassian.net/browse/ABC-1"),
            QStringLiteral("ABC-1"));
    addLink(task, ExternalLinkType::github, QStringLiteral("https://github.com/acme/widgets/pull/7"));
    addLink(task, ExternalLinkType::url, QStringLiteral("https://example.com/spec"));
    addRepository(widgets, QStringLiteral("acme"), QStringLiteral("widgets"));
    addRepository(gone, QStringLiteral("acme"), QStringLiteral("old"));
    // A project removed without its links, as an older database may hold.
    run([&](SqlConnection& c) {
        c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        c.execute(QStringLiteral("DELETE FROM projects WHERE id = '%1'").arg(gone));
        c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    });

    const ActivityCandidates candidates = candidatesFor(QDate(2026, 3, 10));
    EXPECT_EQ(candidates.repositories,
              (std::vector<ActivityRepository>{
                  {widgets, QStringLiteral("Widgets"), QStringLiteral("acme"), QStringLiteral("widgets")}}));
    ASSERT_EQ(candidates.tasks.size(), 1u);
    EXPECT_EQ(
        candidates.tasks.front(),
        (ActivityTask{task,
                      QStringLiteral("Login"),
                      widgets,
                      {{ExternalLinkType::jira, QStringLiteral("https://acme.atlassian.net/browse/ABC-1"),
                        QStringLiteral("ABC-1")},
                       {ExternalLinkType::github, QStringLiteral("https://github.com/acme/widgets/pull/7"),
                        std::nullopt}}}));
}
