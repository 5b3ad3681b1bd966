#pragma once

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/github_client/github_services.h"
#include "app/core/jira/jira_services.h"
#include "app/core/projects/user_action.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace orvel::test {

// Jira transitions and GitHub comments that answer as the test says; each call waits until released when
// `hold` is set, so a test can see what has started.
class FakeJiraTransitions final : public JiraTransitionService {
public:
    std::function<void(const QString& key)> onTransition;
    QStringList calls;
    QCoro::Task<std::vector<JiraTransition>> availableTransitions(QString, JiraTicketRef) override {
        co_return std::vector<JiraTransition>{};
    }
    QCoro::Task<void> transition(QString, JiraTicketRef ticket, QString transitionId) override {
        calls << ticket.key + u':' + transitionId;
        if (onTransition) onTransition(ticket.key);
        co_return;
    }
};

class FakeGitHubComments final : public GitHubCommentService {
public:
    std::function<void(const QString& id)> onComment;
    QStringList calls;
    QCoro::Task<void> commentOnPullRequest(GitHubPullRequestRef ref, QString body) override {
        calls << ref.externalId() + u':' + body;
        if (onComment) onComment(ref.externalId());
        co_return;
    }
};

// A fresh database behind a provider container, and a user-action context that records its snack bars.
class ProjectsCoreFixture : public ::testing::Test {
protected:
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    std::vector<SnackBarRequest> snacks;

    TasksDao& tasks() { return *container.read(tasksDaoProvider); }
    ProjectsDao& projects() { return *container.read(projectsDaoProvider); }

    qint64 taskCount() {
        auto count = [](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM tasks")).integer(u"n");
        };
        return await(container.read(appDatabaseProvider)->run(std::move(count)));
    }

    UserActionContext context() {
        UserActionContext c;
        c.container = &container;
        c.navigator = container.read(rootNavigatorKey);
        c.showSnackBar = [this](SnackBarRequest request) { snacks.push_back(std::move(request)); };
        return c;
    }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        await(projects().insertProject(project));
        return id;
    }
    QString addTask(const QString& title, const std::optional<QString>& projectId = std::nullopt) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        task.projectId = projectId;
        await(tasks().insertTask(task));
        return id;
    }
    void addLink(const QString& taskId, ExternalLinkType type, const QString& url,
                 const std::optional<QString>& externalId = std::nullopt) {
        auto link = TaskLinksCompanion::insert(taskId, type, url, url);
        link.externalId = externalId;
        await(tasks().insertTaskLink(link));
    }
    void linkRepository(const QString& projectId, const QString& owner, const QString& repo,
                        const QString& host = QStringLiteral("github.com")) {
        const auto existing = await(projects().getGithubRepositoriesForProject(projectId));
        await(projects().insertGithubRepository(
            projectId, {host, owner, repo, QStringLiteral("https://") + host + u'/' + owner + u'/' + repo},
            qint64(existing.size())));
    }
};

} // namespace orvel::test
