#pragma once

// Fake Jira and GitHub services and a fresh database for the dialogs of projects and code reviews. A fake
// call can be held until the test releases it, so a test can act while it runs.

#include "app/core/database/daos/github_connections_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/github_client/github_services.h"
#include "app/core/jira/jira_providers.h"
#include "app/core/jira/jira_services.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/shared/widgets/layout/external_link.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/test_support.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace orvel::test {

// A wait the test ends: `co_await gate.wait()` inside a fake, `gate.open()` in the test.
class Gate {
public:
    Gate() { promise_->start(); }
    QFuture<void> wait() const { return promise_->future(); }
    void open() {
        if (!promise_->future().isFinished()) promise_->finish();
    }

private:
    std::shared_ptr<QPromise<void>> promise_ = std::make_shared<QPromise<void>>();
};

class FakeJiraTransitions final : public JiraTransitionService {
public:
    // By ticket key: the transitions, or the error to throw. A key with a gate waits for it.
    QHash<QString, std::vector<JiraTransition>> transitions;
    QHash<QString, std::function<void()>> failures;
    QHash<QString, Gate> gates;
    QStringList moves;
    QHash<QString, QString> moveFailures;

    QCoro::Task<std::vector<JiraTransition>> availableTransitions(QString, JiraTicketRef ticket) override {
        if (gates.contains(ticket.key)) co_await gates[ticket.key].wait();
        if (failures.contains(ticket.key)) failures[ticket.key]();
        co_return transitions.value(ticket.key);
    }
    QCoro::Task<void> transition(QString, JiraTicketRef ticket, QString transitionId) override {
        moves << ticket.key + u':' + transitionId;
        if (moveFailures.contains(ticket.key)) throw JiraLookupException(moveFailures[ticket.key]);
        co_return;
    }
};

class FakeGitHubComments final : public GitHubCommentService {
public:
    QStringList comments;
    QCoro::Task<void> commentOnPullRequest(GitHubPullRequestRef ref, QString body) override {
        comments << ref.externalId() + u':' + body;
        co_return;
    }
};

class FakePullRequestLookup final : public GitHubPullRequestLookupService {
public:
    // Open pull requests by "owner/repo"; `listFailure` throws instead.
    QHash<QString, std::vector<GitHubPullRequest>> open;
    std::function<void()> listFailure;
    // Held lists by the first repository's "owner/repo".
    QHash<QString, Gate> gates;
    QStringList listed;
    std::optional<GitHubPullRequest> fetched;
    std::function<void()> fetchFailure;

    QCoro::Task<GitHubPullRequest> fetchPullRequest(GitHubPullRequestRef) override {
        if (fetchFailure) fetchFailure();
        if (!fetched) throw GitHubPullRequestLookupException(QStringLiteral("Pull request not found."));
        // A copy: QCoro moves what co_return names, and the next call needs it too.
        GitHubPullRequest answer = *fetched;
        co_return answer;
    }
    QCoro::Task<std::vector<GitHubPullRequest>>
    listOpenPullRequests(std::vector<ProjectGithubRepository> repositories) override {
        const QString first = repositories.front().owner + u'/' + repositories.front().repo;
        listed << first;
        if (gates.contains(first)) co_await gates[first].wait();
        if (listFailure) listFailure();
        std::vector<GitHubPullRequest> all;
        for (const ProjectGithubRepository& repository : repositories)
            for (const GitHubPullRequest& pr : open.value(repository.owner + u'/' + repository.repo))
                all.push_back(pr);
        co_return all;
    }
};

class FakeReviewRequests final : public GitHubReviewRequestService {
public:
    GitHubReviewRequests result;
    std::function<void()> failure;
    std::optional<Gate> gate;
    std::vector<QStringList> calls;
    QCoro::Task<GitHubReviewRequests> listReviewRequests(QStringList hosts) override {
        calls.push_back(hosts);
        if (gate) co_await gate->wait();
        if (failure) failure();
        GitHubReviewRequests answer = result;
        co_return answer;
    }
};

inline GitHubPullRequest pullRequest(const QString& owner, const QString& repo, int number,
                                     const QString& title = QStringLiteral("Fix the widget"),
                                     const QString& host = QStringLiteral("github.com")) {
    return {host,
            owner,
            repo,
            number,
            title,
            QStringLiteral("open"),
            QStringLiteral("octocat"),
            QStringLiteral("https://%1/%2/%3/pull/%4").arg(host, owner, repo).arg(number)};
}

class ProjectsDialogFixture : public ::testing::Test {
protected:
    QTemporaryDir dir{scratchTemplate()};
    std::shared_ptr<FakeJiraTransitions> jira = std::make_shared<FakeJiraTransitions>();
    std::shared_ptr<FakeGitHubComments> comments = std::make_shared<FakeGitHubComments>();
    std::shared_ptr<FakePullRequestLookup> lookup = std::make_shared<FakePullRequestLookup>();
    std::shared_ptr<FakeReviewRequests> reviews = std::make_shared<FakeReviewRequests>();
    std::shared_ptr<test::FakeLinkOpener> opener = std::make_shared<test::FakeLinkOpener>();
    ProviderContainer container{
        {test::appIntentsOverride(), appDataDirectoryProvider.overrideWithValue(dir.path()),
         tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()),
         jiraTransitionServiceProvider.overrideWithValue(std::shared_ptr<JiraTransitionService>(jira)),
         githubCommentServiceProvider.overrideWithValue(std::shared_ptr<GitHubCommentService>(comments)),
         githubPullRequestLookupServiceProvider.overrideWithValue(
             std::shared_ptr<GitHubPullRequestLookupService>(lookup)),
         githubReviewRequestServiceProvider.overrideWithValue(
             std::shared_ptr<GitHubReviewRequestService>(reviews)),
         urlOpenerProvider.overrideWithValue(opener->asUrlOpener())}};

    // A call still held at the end would leak its coroutine: let every one finish.
    void TearDown() override {
        for (Gate& gate : jira->gates)
            gate.open();
        for (Gate& gate : lookup->gates)
            gate.open();
        if (reviews->gate) reviews->gate->open();
        for (int i = 0; i < 5; ++i)
            drainEvents();
    }

    TasksDao& tasks() { return *container.read(tasksDaoProvider); }
    ProjectsDao& projects() { return *container.read(projectsDaoProvider); }

    QString addProject(const QString& name, const std::optional<QString>& jiraSite = std::nullopt) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        if (jiraSite) project.jiraSiteUrl = *jiraSite;
        await(projects().insertProject(project));
        return id;
    }
    void linkRepository(const QString& projectId, const QString& owner, const QString& repo,
                        const QString& host = QStringLiteral("github.com")) {
        const auto existing = await(projects().getGithubRepositoriesForProject(projectId));
        await(projects().insertGithubRepository(
            projectId, {host, owner, repo, QStringLiteral("https://") + host + u'/' + owner + u'/' + repo},
            qint64(existing.size())));
    }
    void connectGitHub(const QString& host = QStringLiteral("github.com")) {
        await(container.read(githubConnectionsDaoProvider)
                  ->upsertConnection(host, QStringLiteral("ada"), GithubAuthMethod::pat,
                                     GitHubConnectionService::tokenRefFor(host)));
    }
    qint64 count(const QString& table) {
        auto query = [table](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table).integer(u"n");
        };
        return await(container.read(appDatabaseProvider)->run(std::move(query)));
    }
    // Every insert into the table fails from now on.
    void refuseInserts(const QString& table) {
        auto refuse = [table](SqlConnection& c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 "
                                     "BEGIN SELECT RAISE(ABORT, 'not today'); END")
                          .arg(table));
        };
        await(container.read(appDatabaseProvider)->run(std::move(refuse)));
    }
};

} // namespace orvel::test
