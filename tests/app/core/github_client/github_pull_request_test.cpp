#include "app/core/github_client/github_pull_request.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

ProjectGithubRepository saved(const QString& host, const QString& owner, const QString& repo) {
    ProjectGithubRepository row;
    row.host = host;
    row.owner = owner;
    row.repo = repo;
    row.url = "https://" + host + "/" + owner + "/" + repo;
    return row;
}

} // namespace

TEST(GitHubPullRequestRef, ResolvesReferencesAgainstTheProjectsRepositories) {
    const std::vector<ProjectGithubRepository> two{saved("github.com", "octo", "web"),
                                                   saved("ghe.corp.io", "team", "app")};
    const std::vector<ProjectGithubRepository> one{saved("ghe.corp.io", "team", "app")};
    struct Case {
        const char* text;
        const std::vector<ProjectGithubRepository>* repositories;
        std::optional<GitHubPullRequestRef> expected;
    };
    const Case cases[] = {
        {"https://GHE.corp.io/Team/App/pull/42/files", &two,
         GitHubPullRequestRef{"ghe.corp.io", "team", "app", 42}},
        // A pull request of a repository the project does not list.
        {"https://ghe.corp.io/team/other/pull/42", &two, std::nullopt},
        {"https://github.com/team/app/pull/42", &two, std::nullopt},
        {"https://ghe.corp.io/team/app/issues/42", &two, std::nullopt},
        {"https://ghe.corp.io/team/app/pull/abc", &two, std::nullopt},
        {"Octo/Web#7", &two, GitHubPullRequestRef{"github.com", "octo", "web", 7}},
        {"team/app/pull/8", &two, GitHubPullRequestRef{"ghe.corp.io", "team", "app", 8}},
        {"team/nope#8", &two, std::nullopt},
        {"#12", &one, GitHubPullRequestRef{"ghe.corp.io", "team", "app", 12}},
        {" 12 ", &one, GitHubPullRequestRef{"ghe.corp.io", "team", "app", 12}},
        {"#12", &two, std::nullopt},
        {"", &one, std::nullopt},
        {"pull 12", &one, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GitHubPullRequestRef::parse(QString::fromUtf8(c.text), *c.repositories), c.expected)
            << c.text;
    EXPECT_EQ((GitHubPullRequestRef{"github.com", "octo", "web", 7}).externalId(), "octo/web#7");
}

TEST(GitHubPullRequest, ReadsTheApiWithDefaultsAndWritesTheLinkMetadataInOrder) {
    const auto full = GitHubPullRequest::fromJson(
        QJsonDocument::fromJson(R"({"number": 42, "title": " Fix \"quotes\" ", "state": "open",
            "user": {"login": " octo "}, "html_url": "https://ghe.corp.io/team/app/pull/42"})")
            .object(),
        "ghe.corp.io", "team", "app");
    EXPECT_EQ(full, (GitHubPullRequest{"ghe.corp.io", "team", "app", 42, "Fix \"quotes\"", "open", "octo",
                                       "https://ghe.corp.io/team/app/pull/42"}));
    EXPECT_EQ(full.label(), "team/app#42 Fix \"quotes\"");
    EXPECT_EQ(full.toMetadataJson(),
              R"({"host":"ghe.corp.io","owner":"team","repo":"app","number":42,"title":"Fix \"quotes\"",)"
              R"("state":"open","author":"octo","url":"https://ghe.corp.io/team/app/pull/42"})");
    EXPECT_TRUE(QJsonDocument::fromJson(full.toMetadataJson().toUtf8()).isObject());

    const auto bare = GitHubPullRequest::fromJson(QJsonObject{{"number", 3}}, "github.com", "octo", "web");
    EXPECT_EQ(bare, (GitHubPullRequest{"github.com", "octo", "web", 3, "", "unknown", "",
                                       "https://github.com/octo/web/pull/3"}));
}
