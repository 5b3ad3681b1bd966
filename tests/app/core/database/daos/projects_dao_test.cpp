#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/spaces_dao.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tasks.h"
#include "tests/support/live_values.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;
using test::LiveValues;

namespace {

void addProject(DatabaseFixture& f, const QString& id, const QString& name,
                ProjectStatus status = ProjectStatus::active, std::optional<qint64> sortOrder = std::nullopt,
                std::optional<QString> spaceId = std::nullopt) {
    auto project = ProjectsCompanion::insert(name);
    project.id = id;
    project.status = status;
    project.sortOrder = sortOrder;
    project.spaceId = spaceId;
    test::await(f.db->projectsDao().insertProject(project));
}

void addTask(DatabaseFixture& f, const QString& title, std::optional<QString> projectId,
             TaskStatus status = TaskStatus::todo) {
    auto task = TasksCompanion::insert(title);
    task.projectId = projectId;
    task.status = status;
    f.run([&](SqlConnection& c) { c.insert(f.db->tasks(), task); });
}

// Nothing in the app writes spaces; tests put them in by hand.
void addSpace(DatabaseFixture& f, const QString& id, const QString& name, std::optional<QString> color,
              qint64 sortOrder) {
    f.run([&](SqlConnection& c) {
        c.execute(QStringLiteral("INSERT INTO spaces (id, name, color, sort_order, created_at, updated_at) "
                                 "VALUES (?, ?, ?, ?, 0, 0)"),
                  {id, name, color, sortOrder});
    });
}

GithubRepositoryLinkInput repository(const QString& owner, const QString& repo,
                                     const QString& host = QStringLiteral("github.com")) {
    return {host, owner, repo, QStringLiteral("https://%1/%2/%3").arg(host, owner, repo)};
}

QStringList namesOf(const std::vector<Project>& projects) {
    QStringList names;
    for (const auto& p : projects)
        names << p.name;
    return names;
}

QStringList keysOf(const std::vector<ProjectGithubRepository>& rows) {
    QStringList keys;
    for (const auto& r : rows)
        keys << QStringLiteral("%1/%2/%3@%4").arg(r.host, r.owner, r.repo).arg(r.sortOrder);
    return keys;
}

} // namespace

TEST(ProjectsDao, TaskCreationProjectsLeaveOutPausedAndArchivedAndPutUnorderedOnesLastByName) {
    DatabaseFixture f;
    addProject(f, QStringLiteral("a"), QStringLiteral("Second"), ProjectStatus::active, 2);
    addProject(f, QStringLiteral("b"), QStringLiteral("First"), ProjectStatus::active, 1);
    addProject(f, QStringLiteral("c"), QStringLiteral("apple"));
    addProject(f, QStringLiteral("d"), QStringLiteral("Zebra"));
    addProject(f, QStringLiteral("e"), QStringLiteral("Aardvark"), ProjectStatus::paused);
    addProject(f, QStringLiteral("g"), QStringLiteral("Old"), ProjectStatus::archived, 0);

    const auto offered = test::await(f.db->projectsDao().getTaskCreationProjects());
    // Names compare by bytes: upper case before lower case.
    EXPECT_EQ(namesOf(offered), (QStringList{"First", "Second", "Zebra", "apple"}));

    // The full list takes every project, those without a sort order first.
    const auto all = test::await(f.db->projectsDao().getAllProjects());
    ASSERT_EQ(all.size(), 6u);
    EXPECT_FALSE(all[0].sortOrder);
    EXPECT_EQ(namesOf(all).mid(3), (QStringList{"Old", "First", "Second"}));
    EXPECT_EQ(test::await(f.db->projectsDao().getProjectById(QStringLiteral("e")))->status,
              ProjectStatus::paused);
    EXPECT_FALSE(test::await(f.db->projectsDao().getProjectById(QStringLiteral("none"))));
}

TEST(ProjectsDao, ReplacingRepositoriesStoresTheListOrderAndADuplicateKeepsThePreviousLinks) {
    DatabaseFixture f;
    auto& dao = f.db->projectsDao();
    addProject(f, QStringLiteral("p"), QStringLiteral("P"));
    addProject(f, QStringLiteral("q"), QStringLiteral("Q"));
    test::await(dao.replaceGithubRepositories(
        QStringLiteral("p"), {repository("acme", "web"), repository("acme", "api", "git.acme.io")}));
    test::await(dao.replaceGithubRepositories(QStringLiteral("q"), {repository("acme", "web")}));
    const QStringList before{"github.com/acme/web@0", "git.acme.io/acme/api@1"};
    EXPECT_EQ(keysOf(test::await(dao.getGithubRepositoriesForProject(QStringLiteral("p")))), before);

    const int failure = test::sqliteErrorOf([&] {
        test::await(dao.replaceGithubRepositories(
            QStringLiteral("p"), {repository("acme", "tools"), repository("acme", "tools")}));
    });
    EXPECT_EQ(failure, SQLITE_CONSTRAINT_UNIQUE);
    EXPECT_EQ(keysOf(test::await(dao.getGithubRepositoriesForProject(QStringLiteral("p")))), before);

    EXPECT_EQ(keysOf(test::await(dao.getAllGithubRepositories())),
              (QStringList{"github.com/acme/web@0", "git.acme.io/acme/api@1", "github.com/acme/web@0"}));

    test::await(dao.replaceGithubRepositories(QStringLiteral("p"), {}));
    EXPECT_TRUE(test::await(dao.getGithubRepositoriesForProject(QStringLiteral("p"))).empty());
    EXPECT_EQ(test::await(dao.getGithubRepositoriesForProject(QStringLiteral("q"))).size(), 1u);
}

TEST(ProjectsDao, TaskCountsHaveNoKeyForAProjectWithoutTasksAndFollowEveryTaskChange) {
    DatabaseFixture f;
    addProject(f, QStringLiteral("busy"), QStringLiteral("Busy"));
    addProject(f, QStringLiteral("idle"), QStringLiteral("Idle"));
    addTask(f, QStringLiteral("open"), QStringLiteral("busy"));
    addTask(f, QStringLiteral("finished"), QStringLiteral("busy"), TaskStatus::done);
    addTask(f, QStringLiteral("loose"), std::nullopt);

    LiveValues<QHash<QString, qint64>> counts(f.db->projectsDao().watchTaskCounts());
    test::settle(f);
    ASSERT_EQ(counts.values.size(), 1u);
    EXPECT_EQ(counts.last(), (QHash<QString, qint64>{{"busy", 2}}));
    EXPECT_FALSE(counts.last().contains(QStringLiteral("idle")));

    addTask(f, QStringLiteral("another loose one"), std::nullopt);
    test::settle(f);
    EXPECT_EQ(counts.values.size(), 2u) << "any change of tasks re-emits";
    addTask(f, QStringLiteral("first idle task"), QStringLiteral("idle"));
    test::settle(f);
    EXPECT_EQ(counts.last(), (QHash<QString, qint64>{{"busy", 2}, {"idle", 1}}));
}

TEST(ProjectsDao, UpdateWritesOnlyPresentColumnsAndNeedsTheId) {
    DatabaseFixture f;
    auto& dao = f.db->projectsDao();
    addProject(f, QStringLiteral("p"), QStringLiteral("Before"), ProjectStatus::active, 3);

    ProjectsCompanion rename;
    rename.id = QStringLiteral("p");
    rename.name = QStringLiteral("After");
    EXPECT_TRUE(test::await(dao.updateProject(rename)));
    const auto stored = *test::await(dao.getProjectById(QStringLiteral("p")));
    EXPECT_EQ(stored.name, QStringLiteral("After"));
    EXPECT_EQ(stored.sortOrder, 3);

    rename.id = QStringLiteral("missing");
    EXPECT_FALSE(test::await(dao.updateProject(rename)));
    ProjectsCompanion noId;
    noId.name = QStringLiteral("Nobody");
    EXPECT_THROW(test::await(dao.updateProject(noId)), InvalidDataError);
}

TEST(ProjectsDao, CascadeCountsWhatADeletionTakesAndTheDeletionTakesIt) {
    DatabaseFixture f;
    auto& dao = f.db->projectsDao();
    addProject(f, QStringLiteral("p"), QStringLiteral("P"));
    addProject(f, QStringLiteral("empty"), QStringLiteral("Empty"));
    addTask(f, QStringLiteral("one"), QStringLiteral("p"));
    addTask(f, QStringLiteral("two"), QStringLiteral("p"), TaskStatus::cancelled);
    f.run([&](SqlConnection& c) {
        auto note = NotesCompanion::insert(QStringLiteral("note"));
        note.projectId = QStringLiteral("p");
        c.insert(f.db->notes(), note);
        auto meeting = MeetingsCompanion::insert(QStringLiteral("sync"), QDateTime::currentDateTime(),
                                                 QDateTime::currentDateTime().addSecs(1800));
        meeting.projectId = QStringLiteral("p");
        c.insert(f.db->meetings(), meeting);
    });

    EXPECT_EQ(test::await(dao.countCascade(QStringLiteral("p"))), (ProjectCascade{2, 1, 1}));
    EXPECT_EQ(test::await(dao.countCascade(QStringLiteral("empty"))), (ProjectCascade{0, 0, 0}));

    EXPECT_EQ(test::await(dao.deleteProject(QStringLiteral("p"))), 1);
    EXPECT_EQ(test::await(dao.countCascade(QStringLiteral("p"))), (ProjectCascade{0, 0, 0}));
    EXPECT_EQ(f.count(QStringLiteral("meetings"), QStringLiteral("project_id IS NULL")), 1)
        << "the meeting stays, detached";
    EXPECT_EQ(test::await(dao.deleteProject(QStringLiteral("p"))), 0);
}

TEST(SpacesDao, SpacesWithCountsShowZeroForAnEmptySpaceAndFollowProjects) {
    DatabaseFixture f;
    addSpace(f, QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("#ff8800"), 2);
    addSpace(f, QStringLiteral("home"), QStringLiteral("Home"), std::nullopt, 1);
    addProject(f, QStringLiteral("a"), QStringLiteral("A"), ProjectStatus::active, std::nullopt,
               QStringLiteral("work"));
    addProject(f, QStringLiteral("b"), QStringLiteral("B"), ProjectStatus::paused, std::nullopt,
               QStringLiteral("work"));

    LiveValues<std::vector<SpaceWithCount>> spaces(f.db->spacesDao().watchSpacesWithCounts());
    test::settle(f);
    ASSERT_EQ(spaces.values.size(), 1u);
    EXPECT_EQ(spaces.last(), (std::vector<SpaceWithCount>{{"home", "Home", std::nullopt, 0},
                                                          {"work", "Work", QStringLiteral("#ff8800"), 2}}));

    addProject(f, QStringLiteral("c"), QStringLiteral("C"), ProjectStatus::active, std::nullopt,
               QStringLiteral("home"));
    test::settle(f);
    EXPECT_EQ(spaces.last().front().projectCount, 1);

    const auto plain = test::await(f.db->spacesDao().getAllSpaces());
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain.front().name, QStringLiteral("Home"));
}
