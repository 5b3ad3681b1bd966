#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/jira/jira_providers.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/projects/project_editor_model.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace orvel::test {
namespace {

const QString token = QStringLiteral("s3cret-T0KEN");

class ProjectEditorModelTest : public ::testing::Test {
protected:
    TestHttpServer jira;
    QTemporaryDir dir{scratchTemplate()};
    std::shared_ptr<InMemoryTokenStore> tokens = std::make_shared<InMemoryTokenStore>();
    ProviderContainer container{{test::appIntentsOverride(),
                                 appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 tokenStoreProvider.overrideWithValue(tokens)}};

    ProjectsDao& projects() { return *container.read(projectsDaoProvider); }

    std::unique_ptr<ProjectEditorModel> editor(const std::optional<Project>& project = std::nullopt) {
        auto model = std::make_unique<ProjectEditorModel>();
        if (project) model->setProject(QVariant::fromValue(*project));
        model->attach(container);
        settle(*model);
        return model;
    }
    void settle(ProjectEditorModel& model) {
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    }

    QString addProject(const QString& name, bool isDefault = false) {
        auto row = ProjectsCompanion::insert(name);
        const QString id = genId();
        row.id = id;
        row.isDefault = isDefault;
        await(projects().insertProject(row));
        return id;
    }
    Project project(const QString& id) { return *await(projects().getProjectById(id)); }
    std::vector<Project> all() { return await(projects().getAllProjects()); }
    QString connectJira(const QString& id) {
        await(container.read(jiraConnectionServiceProvider)
                  ->save(id, jira.baseText(), "ada@example.com", token));
        return id;
    }
    std::shared_ptr<RootNavigator> navigator() { return container.read(rootNavigatorKey); }
};

TEST_F(ProjectEditorModelTest, ANewProjectIsSavedWithTrimmedValuesAndAnUpperCasePrefix) {
    auto model = editor();
    model->setName("  Widgets ");
    model->setDescription("   ");
    model->setPrefix(" orv ");
    model->setBoardUrl("  ");
    model->setColor("#C8503C");
    model->setStatus("paused");
    model->setRole("contributor");
    bool finished = false;
    QObject::connect(model.get(), &ProjectEditorModel::finished, [&] { finished = true; });
    model->submit();
    settle(*model);

    ASSERT_TRUE(finished);
    ASSERT_EQ(all().size(), 1u);
    const Project saved = all().front();
    EXPECT_EQ(saved.name, "Widgets");
    EXPECT_FALSE(saved.description);
    EXPECT_EQ(saved.jiraTicketPrefix, "ORV");
    EXPECT_FALSE(saved.jiraBoardUrl);
    EXPECT_EQ(saved.color, "#C8503C");
    EXPECT_EQ(saved.status, ProjectStatus::paused);
    EXPECT_EQ(saved.role, ProjectRole::contributor);
}

TEST_F(ProjectEditorModelTest, AJiraErrorKeepsTheDialogOpenAndARetryUpdatesTheSameProject) {
    auto model = editor();
    model->setName("Widgets");
    // Plain http off this machine would send the token in the clear.
    model->setSiteUrl("http://jira.example.com");
    model->setEmail("ada@example.com");
    model->setToken(token);
    model->submit();
    settle(*model);
    EXPECT_TRUE(model->jiraStatusIsError());
    EXPECT_FALSE(model->jiraStatus().isEmpty());
    EXPECT_FALSE(model->saving());
    ASSERT_EQ(all().size(), 1u);
    EXPECT_FALSE(all().front().jiraSiteUrl);

    model->setSiteUrl(jira.baseText());
    bool finished = false;
    QObject::connect(model.get(), &ProjectEditorModel::finished, [&] { finished = true; });
    model->submit();
    settle(*model);
    EXPECT_TRUE(finished);
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all().front().jiraSiteUrl, jira.baseText());
    EXPECT_EQ(await(tokens->read(*all().front().jiraTokenRef)), token);
}

TEST_F(ProjectEditorModelTest, ABlankTokenKeepsTheStoredOneAndClearedFieldsForgetIt) {
    const QString id = connectJira(addProject("Widgets"));
    {
        auto model = editor(project(id));
        EXPECT_EQ(model->tokenHint(), "Stored — leave blank to keep");
        EXPECT_TRUE(model->token().isEmpty());
        model->setEmail("grace@example.com");
        model->submit();
        settle(*model);
        EXPECT_EQ(project(id).jiraEmail, "grace@example.com");
        EXPECT_EQ(await(tokens->read(JiraConnectionService::tokenRefFor(id))), token);
    }
    auto model = editor(project(id));
    model->setSiteUrl("");
    model->setEmail("");
    model->submit();
    settle(*model);
    EXPECT_FALSE(project(id).jiraSiteUrl);
    EXPECT_FALSE(project(id).jiraTokenRef);
    EXPECT_FALSE(await(tokens->read(JiraConnectionService::tokenRefFor(id))));
}

TEST_F(ProjectEditorModelTest, TestingTheConnectionSaysWhatHappenedAndNeverShowsTheToken) {
    auto model = editor();
    model->testConnection();
    settle(*model);
    EXPECT_EQ(model->jiraStatus(), "Enter your Jira site, email, and API token first.");

    model->setSiteUrl(jira.baseText());
    model->setEmail("ada");
    model->setToken(token);
    model->testConnection();
    settle(*model);
    EXPECT_EQ(model->jiraStatus(), "Enter a valid email address.");

    model->setEmail("ada@example.com");
    jira.enqueue("GET", "/rest/api/3/myself",
                 Reply::json(200, QJsonObject{{"accountId", "a1"}, {"displayName", "Ada"}}));
    model->testConnection();
    settle(*model);
    EXPECT_EQ(model->jiraStatus(), "Connected as Ada.");
    EXPECT_FALSE(model->jiraStatusIsError());

    jira.enqueue("GET", "/rest/api/3/myself", Reply::json(200, QJsonObject{{"accountId", "a1"}}));
    model->testConnection();
    settle(*model);
    EXPECT_EQ(model->jiraStatus(), "Connection works.");

    jira.enqueue("GET", "/rest/api/3/myself", Reply::json(401, QJsonObject{}));
    model->testConnection();
    settle(*model);
    EXPECT_TRUE(model->jiraStatusIsError());
    EXPECT_FALSE(model->jiraStatus().contains(token));
}

TEST_F(ProjectEditorModelTest, TheDefaultProjectKeepsItsSpaceAndCannotBeDeleted) {
    auto model = editor(project(addProject("Inbox", true)));
    EXPECT_TRUE(model->spaceLocked());
    EXPECT_FALSE(model->canDelete());
    EXPECT_EQ(model->lockedSpaceName(), "No space");
    EXPECT_TRUE(editor(project(addProject("Other")))->canDelete());
}

TEST_F(ProjectEditorModelTest, ATypedRepositoryIsAddedOnSaveUnlessAlreadyLinkedOrNotConnected) {
    await(container.read(githubConnectionServiceProvider)
              ->saveConnection("github.com", QStringLiteral("ada"), GithubAuthMethod::pat, "gh-token"));
    const QString id = addProject("Widgets");
    auto model = editor(project(id));
    model->setRepoEntry("acme/widgets");
    model->submit();
    settle(*model);
    const auto stored = await(projects().getGithubRepositoriesForProject(id));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].owner, "acme");

    auto again = editor(project(id));
    again->setRepoEntry("https://github.com/acme/widgets");
    bool finished = false;
    QObject::connect(again.get(), &ProjectEditorModel::finished, [&] { finished = true; });
    again->submit();
    settle(*again);
    EXPECT_FALSE(finished);
    EXPECT_EQ(again->repoError(), "acme/widgets is already linked.");

    // A host without a connection asks to connect; giving up stops the save.
    again->setRepoEntry("github.example.org/team/tool");
    again->setName("Renamed");
    again->submit();
    ASSERT_TRUE(waitUntil([&] { return navigator()->count() > 0; }));
    navigator()->dismissAll();
    settle(*again);
    EXPECT_FALSE(finished);
    EXPECT_EQ(project(id).name, "Widgets");
    EXPECT_FALSE(again->saving());
}

TEST_F(ProjectEditorModelTest, DeleteRemovesTheProjectThenItsToken) {
    const QString id = connectJira(addProject("Widgets"));
    auto model = editor(project(id));
    model->requestDelete();
    ASSERT_TRUE(waitUntil([&] { return navigator()->count() > 0; }));
    navigator()->close(navigator()->idOf("DeleteProjectDialog"), true);
    settle(*model);
    EXPECT_FALSE(await(projects().getProjectById(id)));
    EXPECT_FALSE(await(tokens->read(JiraConnectionService::tokenRefFor(id))));
}

TEST_F(ProjectEditorModelTest, ACancelledDeleteKeepsEverything) {
    const QString id = connectJira(addProject("Widgets"));
    auto model = editor(project(id));
    model->requestDelete();
    ASSERT_TRUE(waitUntil([&] { return navigator()->count() > 0; }));
    navigator()->dismissAll();
    settle(*model);
    EXPECT_TRUE(await(projects().getProjectById(id)));
    EXPECT_EQ(await(tokens->read(JiraConnectionService::tokenRefFor(id))), token);
    EXPECT_FALSE(model->deleting());
}

} // namespace
} // namespace orvel::test
