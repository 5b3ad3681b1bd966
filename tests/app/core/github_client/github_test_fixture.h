#pragma once

// A fake GitHub on 127.0.0.1 reached both ways: "localhost" plays the public web host (its API host is
// 127.0.0.1, paths without a prefix) and "127.0.0.1" an enterprise server (paths under /api/v3, and the
// OAuth app of the device flow). Tokens stay in memory; the clock is a test clock.

#include "app/core/database/daos/github_connections_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel::test {

inline const QString publicHost = QStringLiteral("localhost");
inline const QString enterpriseHost = QStringLiteral("127.0.0.1");
inline const QString githubToken = QStringLiteral("ghp_s3cretT0ken");

// A pull request as the REST API sends it.
inline QJsonObject pullJson(int number, const QString& title, const QString& owner = QStringLiteral("team"),
                            const QString& repo = QStringLiteral("app"),
                            const QString& host = enterpriseHost) {
    return {{"number", number},
            {"title", title},
            {"state", "open"},
            {"user", QJsonObject{{"login", "octo"}}},
            {"html_url", QStringLiteral("https://%1/%2/%3/pull/%4").arg(host, owner, repo).arg(number)}};
}

// A search item for the pull request.
inline QJsonObject searchItem(int number, const QString& title, const QString& owner, const QString& repo,
                              const QString& host = enterpriseHost) {
    QJsonObject item = pullJson(number, title, owner, repo, host);
    item.insert("pull_request", QJsonObject{{"url", "https://example/api"}});
    return item;
}

class GitHubFixture : public ::testing::Test {
protected:
    TestHttpServer github;
    QTemporaryDir dir{scratchTemplate()};
    std::shared_ptr<InMemoryTokenStore> tokens = std::make_shared<InMemoryTokenStore>();
    TestClock clock_{QDateTime(QDate(2024, 3, 12), QTime(9, 30))};
    ScopedClock scopedClock_{clock_};
    ProviderContainer container{
        {appDataDirectoryProvider.overrideWithValue(dir.path()), tokenStoreProvider.overrideWithValue(tokens),
         githubEndpointsProvider.overrideWithValue(endpoints()),
         githubOAuthConfigProvider.overrideWithValue(GitHubOAuthConfig{
             {{enterpriseHost, QStringLiteral("ent-client")}}, QStringLiteral("repo read:user")}),
         githubUrlOpenerProvider.overrideWithValue(ExternalUrlOpener([this](const QUrl& url) {
             opened.push_back(url);
             return browserWorks;
         }))}};
    std::vector<QUrl> opened;
    bool browserWorks = true;

    GitHubEndpoints endpoints() const {
        return {QStringLiteral("http"), github.port(), publicHost, QStringLiteral("127.0.0.1")};
    }
    std::shared_ptr<GitHubConnectionService> connection() {
        return container.read(githubConnectionServiceProvider);
    }
    std::shared_ptr<GitHubPullRequestLookupService> lookup() {
        return container.read(githubPullRequestLookupServiceProvider);
    }
    std::shared_ptr<GitHubReviewRequestService> reviews() {
        return container.read(githubReviewRequestServiceProvider);
    }
    std::shared_ptr<GitHubCommentService> comments() { return container.read(githubCommentServiceProvider); }
    GithubConnectionsDao& connectionsDao() { return *container.read(githubConnectionsDaoProvider); }
    ProjectsDao& projects() { return *container.read(projectsDaoProvider); }

    void connect(const QString& host, const QString& token = githubToken) {
        await(connection()->saveConnection(host, QStringLiteral("octo"), GithubAuthMethod::pat, token));
    }

    // Runs the task to its end, moving the clock on a second at a time whenever a timer waits on it, so
    // minutes of polling pass in moments.
    template <typename T> T drive(QCoro::Task<T>&& task, std::function<void()> eachStep = {}) {
        std::optional<T> result;
        std::exception_ptr error;
        bool done = false;
        auto runner = [&]() -> QCoro::Task<void> {
            try {
                result = co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        };
        auto running = runner();
        for (int step = 0; !done && step < 100000; ++step) {
            if (eachStep) eachStep();
            if (done) break;
            if (clock_.pendingTimers() > 0)
                clock_.advance(std::chrono::seconds(1));
            else
                QTest::qWait(1);
        }
        EXPECT_TRUE(done);
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }

    // The message of the GitHubException the task ends in; empty when it succeeds.
    template <typename T> QString failure(QCoro::Task<T>&& task) {
        try {
            await(std::move(task));
        } catch (const GitHubException& e) {
            return e.message();
        }
        return {};
    }
};

} // namespace orvel::test
