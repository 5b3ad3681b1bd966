// Reading pull requests, searching review requests and commenting, against the fake GitHub.
#include "tests/app/core/github_client/github_test_fixture.h"

using namespace orvel;
using namespace orvel::test;

namespace {

ProjectGithubRepository repository(const QString& owner, const QString& repo,
                                   const QString& host = enterpriseHost) {
    ProjectGithubRepository row;
    row.host = host;
    row.owner = owner;
    row.repo = repo;
    return row;
}

const GitHubPullRequestRef pr42{enterpriseHost, "team", "app", 42};

} // namespace

class GitHubPullRequestServices : public GitHubFixture {};

TEST_F(GitHubPullRequestServices, FetchesOnePullRequestWithTheStoredTokenOrWithout) {
    github.on("GET", "/api/v3/repos/team/app/pulls/42", Reply::json(200, pullJson(42, "Fix login")));

    const GitHubPullRequest anonymous = await(lookup()->fetchPullRequest(pr42));
    EXPECT_EQ(anonymous.label(), "team/app#42 Fix login");
    EXPECT_FALSE(github.requests().back().hasHeader("authorization"));

    connect(enterpriseHost);
    await(lookup()->fetchPullRequest(pr42));
    EXPECT_EQ(github.requests().back().header("authorization"), "Bearer " + githubToken.toUtf8());
    EXPECT_EQ(github.requests().back().header("accept"), "application/vnd.github+json");

    github.on("GET", "/api/v3/repos/team/app/pulls/42", Reply::json(200, QJsonArray{}));
    EXPECT_EQ(failure(lookup()->fetchPullRequest(pr42)), "No pull request found for team/app#42.");
}

TEST_F(GitHubPullRequestServices, LookupFailuresNameWhatToDo) {
    const QString path = "/api/v3/repos/team/app/pulls/42";
    github.enqueue("GET", path, Reply::empty(404));
    EXPECT_EQ(failure(lookup()->fetchPullRequest(pr42)),
              "No GitHub repository or pull request was found. Connect to 127.0.0.1 to access its private "
              "repositories.");

    connect(enterpriseHost);
    github.enqueue("GET", path, Reply::empty(404));
    EXPECT_EQ(
        failure(lookup()->fetchPullRequest(pr42)),
        "Your 127.0.0.1 token can't access team/app. On a fine-grained token, make sure its resource owner "
        "is "
        "that org and the repo is granted (Pull requests: Read); the org may need to approve it. Otherwise "
        "the repository or pull request may not exist.");
    github.enqueue("GET", path, Reply::empty(403));
    EXPECT_EQ(
        failure(lookup()->fetchPullRequest(pr42)),
        "GitHub rejected the request. You may need to authenticate or wait for the rate limit to reset.");
    github.enqueue("GET", path, Reply::text(200, "not json"));
    EXPECT_EQ(failure(lookup()->fetchPullRequest(pr42)), "GitHub returned an unexpected response.");
    github.enqueue("GET", path, Reply::empty(503));
    EXPECT_EQ(failure(lookup()->fetchPullRequest(pr42)), "GitHub returned 503. Try again later.");
    github.enqueue("GET", path, Reply::cutOffResponse());
    EXPECT_EQ(failure(lookup()->fetchPullRequest(pr42)),
              "Couldn't reach GitHub. Check your network and try again.");
}

TEST_F(GitHubPullRequestServices, ListsOpenPullRequestsOfSeveralRepositoriesTogetherInTheirOrder) {
    // The first repository answers last: the requests overlap and the order still follows the list.
    github.on("GET", "/api/v3/repos/team/app/pulls",
              Reply::json(200, QJsonArray{pullJson(1, "One"), "skipped", pullJson(2, "Two")})
                  .after(std::chrono::milliseconds(300)));
    github.on("GET", "/repos/octo/web/pulls",
              Reply::json(200, QJsonArray{pullJson(9, "Nine", "octo", "web", publicHost)}));

    const auto pulls = await(
        lookup()->listOpenPullRequests({repository("Team", "App"), repository("octo", "web", publicHost)}));

    ASSERT_EQ(pulls.size(), 3u);
    EXPECT_EQ(pulls[0].externalId(), "team/app#1");
    EXPECT_EQ(pulls[1].externalId(), "team/app#2");
    EXPECT_EQ(pulls[2].externalId(), "octo/web#9");
    EXPECT_EQ(pulls[2].host, publicHost);
    EXPECT_EQ(github.maxInFlight(), 2);
    EXPECT_EQ(github.requests().at(0).queryValue("state"), "open");
    EXPECT_EQ(github.requests().at(0).queryValue("per_page"), "100");

    github.on("GET", "/repos/octo/web/pulls", Reply::empty(500));
    EXPECT_EQ(failure(lookup()->listOpenPullRequests(
                  {repository("team", "app"), repository("octo", "web", publicHost)})),
              "GitHub returned 500. Try again later.");
}

TEST_F(GitHubPullRequestServices, ReviewSearchReportsEachHostOnItsOwn) {
    connect(enterpriseHost);
    github.on("GET", "/api/v3/search/issues",
              Reply::json(200, QJsonObject{{"items", QJsonArray{searchItem(5, "Review me", "Team", "App"),
                                                                pullJson(6, "An issue, not a pull request"),
                                                                searchItem(7, "", "team", "app"), "junk"}}}));

    const auto found = await(reviews()->listReviewRequests({publicHost, enterpriseHost}));

    EXPECT_EQ(found.errorsByHost, (QHash<QString, QString>{{publicHost, "Not connected."}}));
    ASSERT_EQ(found.pullRequests.size(), 2u);
    EXPECT_EQ(found.pullRequests[0].externalId(), "team/app#5");
    EXPECT_EQ(found.pullRequests[0].host, enterpriseHost);
    EXPECT_EQ(found.pullRequests[1].externalId(), "team/app#7");
    ASSERT_EQ(github.requests().size(), 1u);
    EXPECT_EQ(github.requests().at(0).queryValue("q"), "is:pr is:open review-requested:@me archived:false");
    EXPECT_EQ(github.requests().at(0).header("authorization"), "Bearer " + githubToken.toUtf8());

    connect(publicHost);
    github.on("GET", "/search/issues", Reply::empty(403));
    github.on("GET", "/api/v3/search/issues", Reply::json(200, QJsonObject{{"items", "none"}}));
    const auto failed = await(reviews()->listReviewRequests({publicHost, enterpriseHost}));
    EXPECT_TRUE(failed.pullRequests.empty());
    EXPECT_EQ(failed.errorsByHost,
              (QHash<QString, QString>{
                  {publicHost,
                   "GitHub rejected the request. Reconnect localhost or wait for the rate limit to reset."},
                  {enterpriseHost, "GitHub returned an unexpected response."}}));
}

TEST_F(GitHubPullRequestServices, CommentsNeedTextAndATokenAndExplainRefusals) {
    const QString path = "/api/v3/repos/team/app/issues/42/comments";
    EXPECT_EQ(failure(comments()->commentOnPullRequest(pr42, "  ")),
              "Write something before posting the comment.");
    EXPECT_EQ(failure(comments()->commentOnPullRequest(pr42, "Done")),
              "Connect to 127.0.0.1 in Settings to comment on pull requests.");
    EXPECT_TRUE(github.requests().empty());

    connect(enterpriseHost);
    github.enqueue("POST", path, Reply::json(201, QJsonObject{{"id", 1}}));
    EXPECT_EQ(failure(comments()->commentOnPullRequest(pr42, "  Shipped in 2.1 \n")), "");
    const RecordedRequest& posted = github.requests().back();
    EXPECT_EQ(posted.json(), QJsonValue(QJsonObject{{"body", "Shipped in 2.1"}}));
    EXPECT_EQ(posted.header("content-type"), "application/json");
    EXPECT_EQ(posted.header("authorization"), "Bearer " + githubToken.toUtf8());

    struct Case {
        int status;
        const char* message;
    };
    const Case cases[] = {
        {410, "Comments are locked on team/app#42."},
        {403,
         "Your 127.0.0.1 token can't comment on team/app. A fine-grained token needs write access to Pull "
         "requests (or Issues) on that repository."},
        {404, "Couldn't find team/app#42. It may have been deleted, or your 127.0.0.1 token may not have "
              "access to "
              "team/app."},
        {422, "GitHub returned 422 posting the comment. Try again later."},
    };
    for (const Case& c : cases) {
        github.enqueue("POST", path, Reply::empty(c.status));
        EXPECT_EQ(failure(comments()->commentOnPullRequest(pr42, "Done")), c.message) << c.status;
    }
}
