#include "engine/completion.h"
#include "tests/app/core/context_pack/context_pack_fixture.h"

#include <deque>

using namespace orvel;
using test::Reply;

namespace {

QJsonObject pullRequest(int number, const QString& state) {
    return {{"number", number},
            {"title", "Fix the sync"},
            {"state", state},
            {"user", QJsonObject{{"login", "octo"}}}};
}

QJsonObject ticket(const QString& key, const QString& status) {
    return {{"key", key},
            {"fields", QJsonObject{{"summary", "Ship it"}, {"status", QJsonObject{{"name", status}}}}}};
}

const QString pullPath = QStringLiteral("/api/v3/repos/team/app/pulls/12");

class ContextLinkStatus : public test::ContextPackFixture {
protected:
    LiveLinkStatuses load(const std::vector<TaskLink>& links, const std::optional<QString>& projectId) {
        return test::await(c().read(contextLinkStatusLoaderProvider)->load(links, projectId));
    }
    TaskLink link(const QString& id, ExternalLinkType type, const QString& url,
                  const std::optional<QString>& externalId = std::nullopt) {
        TaskLink l;
        l.id = id;
        l.type = type;
        l.url = url;
        l.externalId = externalId;
        return l;
    }
};

} // namespace

TEST_F(ContextLinkStatus, LooksUpPullRequestsAndTicketsOfTheProject) {
    const QString project = addProject();
    server.clearRequests();
    const QString site = server.baseText();
    const struct {
        const char* name;
        std::function<void()> serve;
        std::vector<TaskLink> links;
        bool withProject;
        LiveLinkStatuses expected;
        int requests;
    } cases[] = {
        {"no project",
         [] {},
         {link("pr", ExternalLinkType::github, "https://127.0.0.1/team/app/pull/12")},
         false,
         {},
         0},
        {"merged pull request",
         [&] { server.on("GET", pullPath, Reply::json(200, pullRequest(12, "merged"))); },
         {link("pr", ExternalLinkType::github, "https://127.0.0.1/team/app/pull/12")},
         true,
         {{"pr", "Merged"}},
         1},
        {"tickets by link and by key",
         [&] {
             server.on("GET", "/rest/api/3/issue/ABC-1", Reply::json(200, ticket("ABC-1", "in Progress")));
             server.on("GET", "/rest/api/3/issue/ABC-2", Reply::json(200, ticket("ABC-2", " In Progress ")));
         },
         {link("t1", ExternalLinkType::jira, site + "/browse/ABC-1"),
          link("t2", ExternalLinkType::jira, "https://tracker.example/whatever", QStringLiteral("abc-2"))},
         true,
         {{"t1", "In Progress"}, {"t2", "In Progress"}},
         2},
        {"a failure or a blank answer adds nothing",
         [&] {
             server.on("GET", pullPath, Reply::json(500, QJsonObject{}));
             server.on("GET", "/rest/api/3/issue/ABC-1", Reply::json(200, ticket("ABC-1", "  ")));
         },
         {link("pr", ExternalLinkType::github, "https://127.0.0.1/team/app/pull/12"),
          link("t1", ExternalLinkType::jira, site + "/browse/ABC-1")},
         true,
         {},
         2},
        {"unsaved repository, other Jira site, plain links",
         [] {},
         {link("pr", ExternalLinkType::github, "https://127.0.0.1/team/other/pull/12"),
          link("t1", ExternalLinkType::jira, "https://elsewhere.atlassian.net/browse/ABC-1"),
          link("u", ExternalLinkType::url, "https://127.0.0.1/team/app/pull/12")},
         true,
         {},
         0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        row.serve();
        EXPECT_EQ(load(row.links, row.withProject ? std::optional(project) : std::nullopt), row.expected);
        EXPECT_EQ(int(server.requests().size()), row.requests);
    }
}

namespace {

// Pull-request answers that wait until the test lets them through.
class HeldPullRequests final : public GitHubPullRequestLookupService {
public:
    QStringList asked;
    std::deque<std::pair<QString, engine::Completion<QString>>> held;

    QCoro::Task<GitHubPullRequest> fetchPullRequest(GitHubPullRequestRef ref) override {
        asked << ref.externalId();
        engine::Completion<QString> answer;
        held.emplace_back(ref.externalId(), answer);
        GitHubPullRequest pr = {ref.host, ref.owner, ref.repo, ref.number};
        pr.state = co_await answer;
        co_return pr;
    }
    QCoro::Task<std::vector<GitHubPullRequest>>
    listOpenPullRequests(std::vector<ProjectGithubRepository>) override {
        co_return std::vector<GitHubPullRequest>{};
    }
    void answer(const QString& externalId, const QString& state) {
        for (auto& [id, completion] : held)
            if (id == externalId && !completion.isDone()) return completion.resolve(state);
    }
};

class HeldLinkStatus : public test::ContextPackFixture {
protected:
    std::shared_ptr<HeldPullRequests> pulls = std::make_shared<HeldPullRequests>();
    HeldLinkStatus() {
        container_ = std::make_unique<ProviderContainer>(
            overrides({githubPullRequestLookupServiceProvider.overrideWithValue(pulls)}));
    }
    // The map of the last load, or none while a load runs.
    std::optional<LiveLinkStatuses> settled(const QString& task, const QString& project) {
        const auto& value = c().read(contextLinkStatusesProvider({task, project}));
        if (value.isLoading() || !value.hasValue()) return std::nullopt;
        return value.value();
    }
};

} // namespace

TEST_F(HeldLinkStatus, LookupsRunTogetherAndTheMapWaitsForTheLast) {
    const QString project = addProject();
    const QString task = addTask("Review", project);
    const QString first = addLink(task, ExternalLinkType::github, "https://127.0.0.1/team/app/pull/1");
    const QString second = addLink(task, ExternalLinkType::github, "https://127.0.0.1/team/app/pull/2");
    auto watching = c().listen(contextLinkStatusesProvider({task, project}), [](const auto&) {});
    settle();
    // Both asked before either answered.
    EXPECT_EQ(pulls->asked, (QStringList{"team/app#1", "team/app#2"}));

    pulls->answer("team/app#2", "closed");
    settle();
    EXPECT_FALSE(settled(task, project));
    pulls->answer("team/app#1", "open");
    settle();
    EXPECT_EQ(settled(task, project), (LiveLinkStatuses{{first, "Open"}, {second, "Closed"}}));
}

TEST_F(HeldLinkStatus, AnAnswerForLinksThatChangedMeanwhileNeverShows) {
    const QString project = addProject();
    const QString task = addTask("Review", project);
    const QString first = addLink(task, ExternalLinkType::github, "https://127.0.0.1/team/app/pull/1");
    auto watching = c().listen(contextLinkStatusesProvider({task, project}), [](const auto&) {});
    settle();
    ASSERT_EQ(pulls->asked, QStringList{"team/app#1"});

    const QString second = addLink(task, ExternalLinkType::github, "https://127.0.0.1/team/app/pull/2");
    settle();
    ASSERT_EQ(pulls->asked, (QStringList{"team/app#1", "team/app#1", "team/app#2"}));
    pulls->answer("team/app#1", "stale"); // the first load's answer
    settle();
    EXPECT_FALSE(settled(task, project));

    pulls->answer("team/app#1", "open");
    pulls->answer("team/app#2", "merged");
    settle();
    EXPECT_EQ(settled(task, project), (LiveLinkStatuses{{first, "Open"}, {second, "Merged"}}));
}
