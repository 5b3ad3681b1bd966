#include "app/core/projects/task_follow_up.h"
#include "tests/app/core/projects/projects_core_fixture.h"

#include <QCoroFuture>
#include <QPromise>

namespace orvel::test {
namespace {

TaskLink link(const QString& id, ExternalLinkType type, const QString& url,
              const std::optional<QString>& externalId = std::nullopt) {
    TaskLink row;
    row.id = id;
    row.type = type;
    row.url = url;
    row.externalId = externalId;
    return row;
}

ProjectGithubRepository repository(const QString& owner, const QString& repo) {
    ProjectGithubRepository row;
    row.host = QStringLiteral("github.com");
    row.owner = owner;
    row.repo = repo;
    return row;
}

QStringList labelsOf(const TaskFollowUpTargets& targets) {
    QStringList labels;
    for (const auto& target : targets)
        labels << target.linkId + u'=' + target.label;
    return labels;
}

TEST(TaskFollowUpTargetsTest, OneTargetPerTicketOrPullRequestFromJiraAndGithubLinksOnly) {
    const std::vector<ProjectGithubRepository> repos{repository("acme", "widgets")};
    struct Case {
        const char* name;
        std::vector<TaskLink> links;
        QStringList expected;
    } cases[] = {
        {"other types give nothing",
         {link("l1", ExternalLinkType::linear, "https://linear.app/x/issue/ORV-1"),
          link("l2", ExternalLinkType::confluence, "https://wiki.example.com/ORV-1"),
          link("l3", ExternalLinkType::url, "https://example.com/browse/ORV-1")},
         {}},
        {"a URL and a bare key of one ticket",
         {link("l1", ExternalLinkType::jira, "https://acme.atlassian.net/browse/ORV-1"),
          link("l2", ExternalLinkType::jira, "", "orv-1")},
         {"l1=ORV-1"}},
        {"a key in the external id when the URL names none",
         {link("l1", ExternalLinkType::jira, "https://acme.atlassian.net/jira/your-work", "ORV-7")},
         {"l1=ORV-7"}},
        {"pull requests of linked repositories only, once each",
         {link("l1", ExternalLinkType::github, "https://github.com/acme/widgets/pull/7"),
          link("l2", ExternalLinkType::github, "https://github.com/other/repo/pull/1"),
          link("l3", ExternalLinkType::github, "https://github.com/acme/widgets/pull/7/files"),
          link("l4", ExternalLinkType::jira, "https://acme.atlassian.net/browse/ORV-2")},
         {"l1=acme/widgets#7", "l4=ORV-2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labelsOf(TaskCompletionFollowUp::targetsFor(c.links, repos)), c.expected) << c.name;
}

TaskFollowUpTarget jiraTarget(const QString& key) {
    return {QStringLiteral("link-") + key, QStringLiteral("https://acme.atlassian.net/browse/") + key, key,
            JiraTicketRef{key, std::nullopt}};
}
TaskFollowUpTarget prTarget(int number) {
    GitHubPullRequestRef ref{QStringLiteral("github.com"), QStringLiteral("acme"), QStringLiteral("widgets"),
                             number};
    return {QStringLiteral("link-pr-%1").arg(number),
            QStringLiteral("https://github.com/acme/widgets/pull/%1").arg(number), ref.externalId(), ref};
}

TEST(TaskFollowUpMessagesTest, PromptNamesOneTargetAndCountsSeveral) {
    EXPECT_EQ(followUpPromptMessage({jiraTarget("ORV-1")}), "Done — update ORV-1?");
    EXPECT_EQ(followUpPromptMessage({jiraTarget("ORV-1"), prTarget(7), jiraTarget("ORV-2")}),
              "Done — update 3 linked items?");
}

TEST(TaskFollowUpMessagesTest, ResultSummarisesSuccessesAndTheFirstFailure) {
    const FollowUpOutcome ok1{jiraTarget("ORV-1"), "ORV-1 → Done", std::nullopt};
    const FollowUpOutcome ok2{prTarget(7), "Commented on acme/widgets#7", std::nullopt};
    const FollowUpOutcome bad2{jiraTarget("ORV-2"), "ORV-2 → Done", QStringLiteral("Jira said no.")};
    const FollowUpOutcome bad3{jiraTarget("ORV-3"), "ORV-3 → Done", QStringLiteral("Gone.")};
    struct Case {
        FollowUpOutcomes outcomes;
        QString expected;
    } cases[] = {
        {{}, ""},
        {{ok2}, "Commented on acme/widgets#7"},
        {{ok1, ok2}, "Updated 2 linked items"},
        {{ok1, bad2, bad3}, "Updated 1 of 3 — couldn't update ORV-2: Jira said no. (+1 more)"},
        {{bad2}, "Couldn't update ORV-2: Jira said no."},
        {{bad2, bad3}, "Couldn't update ORV-2: Jira said no. (+1 more)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(followUpResultMessage(c.outcomes), c.expected);
}

TEST(TaskFollowUpApplierTest, RunsInOrderOneAtATimeAndTurnsEveryFailureIntoAnOutcome) {
    auto jira = std::make_shared<FakeJiraTransitions>();
    auto github = std::make_shared<FakeGitHubComments>();
    jira->onTransition = [](const QString& key) {
        if (key == u"ORV-2") throw JiraLookupException(QStringLiteral("That move isn't allowed."));
        if (key == u"ORV-3") throw std::runtime_error("socket closed");
    };
    TaskFollowUpApplier applier(jira, github);
    const JiraTransition done{QStringLiteral("31"), QStringLiteral("Close"), QStringLiteral("Done"), true};
    const JiraTransition start{QStringLiteral("11"), QStringLiteral("Start"), std::nullopt, false};
    const FollowUpOutcomes outcomes = await(
        applier.apply(QStringLiteral("p1"), {JiraTransitionSelection{jiraTarget("ORV-2"), done},
                                             JiraTransitionSelection{jiraTarget("ORV-3"), start},
                                             GitHubCommentSelection{prTarget(7), QStringLiteral("LGTM")},
                                             JiraTransitionSelection{jiraTarget("ORV-1"), done}}));

    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0].summary, "ORV-2 → Done");
    EXPECT_EQ(outcomes[0].error, "That move isn't allowed.");
    EXPECT_EQ(outcomes[1].summary, "ORV-3 → Start");
    EXPECT_EQ(outcomes[1].error, TaskFollowUpApplier::unexpectedFailure);
    EXPECT_EQ(outcomes[2].summary, "Commented on acme/widgets#7");
    EXPECT_FALSE(outcomes[2].error);
    EXPECT_FALSE(outcomes[3].error);
    EXPECT_EQ(jira->calls, (QStringList{"ORV-2:31", "ORV-3:11", "ORV-1:31"}));
    EXPECT_EQ(github->calls, (QStringList{"acme/widgets#7:LGTM"}));
}

TEST(TaskFollowUpApplierTest, TheSecondUpdateWaitsForTheFirst) {
    // Each transition completes only when the test finishes its promise.
    class Held final : public JiraTransitionService {
    public:
        QStringList started;
        std::vector<std::shared_ptr<QPromise<void>>> gates;
        QCoro::Task<std::vector<JiraTransition>> availableTransitions(QString, JiraTicketRef) override {
            co_return std::vector<JiraTransition>{};
        }
        QCoro::Task<void> transition(QString, JiraTicketRef ticket, QString) override {
            started << ticket.key;
            auto gate = std::make_shared<QPromise<void>>();
            gate->start();
            gates.push_back(gate);
            co_await gate->future();
        }
    };
    auto held = std::make_shared<Held>();
    TaskFollowUpApplier applier(held, std::make_shared<FakeGitHubComments>());
    const JiraTransition done{QStringLiteral("31"), QStringLiteral("Done"), std::nullopt, true};
    std::optional<FollowUpOutcomes> outcomes;
    auto run = [](TaskFollowUpApplier& a, std::vector<FollowUpSelection> s,
                  std::optional<FollowUpOutcomes>* out) -> QCoro::Task<void> {
        *out = co_await a.apply(QStringLiteral("p1"), std::move(s));
    };
    auto running = run(applier,
                       {JiraTransitionSelection{jiraTarget("ORV-1"), done},
                        JiraTransitionSelection{jiraTarget("ORV-2"), done}},
                       &outcomes);
    drainEvents();
    EXPECT_EQ(held->started, QStringList{"ORV-1"});
    held->gates.back()->finish();
    ASSERT_TRUE(waitUntil([&] { return held->started.size() == 2; }));
    EXPECT_FALSE(outcomes);
    held->gates.back()->finish();
    ASSERT_TRUE(waitUntil([&] { return outcomes.has_value(); }));
    EXPECT_EQ(outcomes->size(), 2u);
}

class TaskFollowUpFlowTest : public ProjectsCoreFixture {};

TEST_F(TaskFollowUpFlowTest, TargetsNeedAProjectAndComeFromTheTasksLinks) {
    const QString projectId = addProject("Acme");
    linkRepository(projectId, "acme", "widgets");
    const QString taskId = addTask("Review", projectId);
    addLink(taskId, ExternalLinkType::github, "https://github.com/acme/widgets/pull/7");
    addLink(taskId, ExternalLinkType::url, "https://example.com");

    EXPECT_TRUE(await(followUpTargetsFor(container, std::nullopt, taskId)).empty());
    EXPECT_EQ(labelsOf(await(followUpTargetsFor(container, projectId, taskId))).size(), 1);
    EXPECT_EQ(await(followUpTargetsFor(container, projectId, taskId)).front().label, "acme/widgets#7");
}

TEST_F(TaskFollowUpFlowTest, CompletingOffersAPersistentUpdateAndUntickingOnlyWritesTheFlag) {
    const QString projectId = addProject("Acme");
    const QString taskId = addTask("Ship it", projectId);
    addLink(taskId, ExternalLinkType::jira, "https://acme.atlassian.net/browse/ORV-1");

    await(completeTaskWithFollowUp(context(), true, projectId, taskId, "Ship it"));
    EXPECT_EQ(await(tasks().getTaskById(taskId))->status, TaskStatus::done);
    ASSERT_EQ(snacks.size(), 1u);
    EXPECT_EQ(snacks[0].text, "Done — update ORV-1?");
    EXPECT_EQ(snacks[0].actionLabel, "Update");
    EXPECT_TRUE(snacks[0].persistent);

    await(completeTaskWithFollowUp(context(), false, projectId, taskId, "Ship it"));
    EXPECT_NE(await(tasks().getTaskById(taskId))->status, TaskStatus::done);
    EXPECT_EQ(snacks.size(), 1u);
}

TEST_F(TaskFollowUpFlowTest, NothingIsOfferedWhenTheScreenWentAway) {
    const QString projectId = addProject("Acme");
    const QString taskId = addTask("Ship it", projectId);
    addLink(taskId, ExternalLinkType::jira, "https://acme.atlassian.net/browse/ORV-1");
    UserActionContext gone = context();
    gone.mounted = [] { return false; };
    await(completeTaskWithFollowUp(gone, true, projectId, taskId, "Ship it"));
    EXPECT_EQ(await(tasks().getTaskById(taskId))->status, TaskStatus::done);
    EXPECT_TRUE(snacks.empty());
}

} // namespace
} // namespace orvel::test
