#include "app/features/projects/code_review_template_dialog_model.h"
#include "app/shared/widgets/pickers/task_project_selector.h"
#include "tests/app/features/projects/projects_dialog_fixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

class CodeReviewDialogTest : public ProjectsDialogFixture {
protected:
    std::unique_ptr<CodeReviewTemplateDialogModel> open() {
        auto model = std::make_unique<CodeReviewTemplateDialogModel>();
        model->attach(container);
        EXPECT_TRUE(waitUntil([&] { return model->projectsStatus() == TaskCreationProjectsModel::Ready; }));
        return model;
    }
    void settle(CodeReviewTemplateDialogModel& model) {
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    }
    int optionCount(const CodeReviewTemplateDialogModel& model) {
        int count = 0;
        for (const QVariant& group : model.pullRequestGroups())
            count += int(group.toMap().value("options").toList().size());
        return count;
    }
    std::optional<Task> submit(CodeReviewTemplateDialogModel& model) {
        std::optional<Task> task;
        QObject::connect(&model, &CodeReviewTemplateDialogModel::finished,
                         [&](const QVariant& value) { task = value.value<Task>(); });
        model.submit();
        settle(model);
        return task;
    }
};

TEST_F(CodeReviewDialogTest, TheTitleFollowsTheFieldsUntilTheUserTypesOne) {
    const QString project = addProject("Widgets", QStringLiteral("https://acme.atlassian.net"));
    auto model = open();
    EXPECT_EQ(model->title(), "Code review");
    EXPECT_FALSE(model->canCreate());
    model->selectProject(project);
    settle(*model);

    model->setJiraText("orv-12");
    EXPECT_EQ(model->title(), "Review ORV-12");
    model->setReviewTarget("https://github.com/acme/widgets/pull/42");
    EXPECT_EQ(model->title(), "Review acme/widgets#42");
    EXPECT_TRUE(model->canCreate());

    model->setTitle("Pair on the widget fix");
    model->setReviewTarget("https://github.com/acme/widgets/pull/43");
    model->setJiraText("ORV-13");
    EXPECT_EQ(model->title(), "Pair on the widget fix");

    model->setReferenceText("https://example.com/design/");
    const std::optional<Task> task = submit(*model);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->title, "Pair on the widget fix");
    EXPECT_EQ(task->projectId, project);
    const auto links = await(tasks().getLinksForTask(task->id));
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].externalId, "acme/widgets#43");
    EXPECT_EQ(links[1].url, "https://acme.atlassian.net/browse/ORV-13");
    EXPECT_EQ(links[2].title, "example.com/design");
}

TEST_F(CodeReviewDialogTest, OpenPullRequestsListByRepositoryUpToAHundredAndATapResolvesOne) {
    const QString project = addProject("Widgets");
    linkRepository(project, "acme", "widgets");
    linkRepository(project, "acme", "gadgets");
    connectGitHub();
    for (int n = 1; n <= 100; ++n)
        lookup->open["acme/widgets"].push_back(pullRequest("acme", "widgets", n));
    lookup->open["acme/gadgets"] = {pullRequest("acme", "gadgets", 5, "Gadget <i>polish</i>")};
    auto model = open();
    model->selectProject(project);
    EXPECT_TRUE(model->loading());
    EXPECT_TRUE(model->lookupVisible());
    settle(*model);

    EXPECT_EQ(optionCount(*model), 100);
    EXPECT_TRUE(model->morePullRequests());
    ASSERT_EQ(model->pullRequestGroups().size(), 1);
    EXPECT_EQ(model->pullRequestGroups()[0].toMap()["header"], "acme/widgets");
    EXPECT_TRUE(model->lookupMessage().isEmpty());

    model->choosePullRequest("acme/widgets#7");
    EXPECT_EQ(model->reviewTarget(), "https://github.com/acme/widgets/pull/7");
    EXPECT_EQ(model->title(), "Review Fix the widget");
    ASSERT_TRUE(model->resolved());
    EXPECT_EQ(model->resolved()->number, 7);
    // Typing another pull request of the list resolves that one; one outside it resolves nothing.
    model->setReviewTarget("acme/gadgets#5");
    EXPECT_EQ(model->title(), "Review Gadget <i>polish</i>");
    model->setReviewTarget("acme/widgets#900");
    EXPECT_FALSE(model->resolved());

    model->choosePullRequest("acme/widgets#7");
    const std::optional<Task> task = submit(*model);
    ASSERT_TRUE(task);
    const auto links = await(tasks().getLinksForTask(task->id));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(links[0].metadata.has_value());
}

TEST_F(CodeReviewDialogTest, ALateListForTheProjectLeftBehindIsDropped) {
    const QString first = addProject("First");
    const QString second = addProject("Second");
    linkRepository(first, "acme", "old");
    linkRepository(second, "acme", "new");
    connectGitHub();
    lookup->open["acme/old"] = {pullRequest("acme", "old", 1)};
    lookup->open["acme/new"] = {pullRequest("acme", "new", 2)};
    lookup->gates.insert("acme/old", Gate());
    auto model = open();
    model->selectProject(first);
    ASSERT_TRUE(waitUntil([&] { return lookup->listed.contains("acme/old"); }));
    model->selectProject(second);
    ASSERT_TRUE(waitUntil([&] { return optionCount(*model) == 1; }));
    lookup->gates["acme/old"].open();
    settle(*model);

    EXPECT_EQ(model->selectedProjectId(), second);
    ASSERT_EQ(optionCount(*model), 1);
    EXPECT_EQ(model->pullRequestGroups()[0].toMap()["header"], "acme/new");
    EXPECT_FALSE(model->loading());

    // Tapping the chosen project again clears the choice and the section.
    model->selectProject(second);
    EXPECT_EQ(model->selectedProjectId(), "");
    EXPECT_FALSE(model->lookupVisible());
    EXPECT_EQ(optionCount(*model), 0);
}

TEST_F(CodeReviewDialogTest, TheSectionSaysWhyThereIsNoList) {
    const QString bare = addProject("No repositories");
    const QString unsigned_ = addProject("Enterprise");
    linkRepository(unsigned_, "acme", "widgets");
    linkRepository(unsigned_, "corp", "tools", "ghe.example.com");
    const QString empty = addProject("Quiet");
    linkRepository(empty, "acme", "quiet");
    auto model = open();

    model->selectProject(bare);
    settle(*model);
    EXPECT_EQ(model->lookupMessage(),
              "This project has no GitHub repositories. Paste a full PR URL to continue.");
    EXPECT_FALSE(model->canResolve());

    model->selectProject(unsigned_);
    settle(*model);
    EXPECT_EQ(model->lookupMessage(), "Sign in to load pull requests for this project:");
    EXPECT_EQ(model->missingHosts(), (QStringList{"github.com", "ghe.example.com"}));
    EXPECT_TRUE(lookup->listed.isEmpty());

    connectGitHub();
    connectGitHub("ghe.example.com");
    model->selectProject(empty);
    settle(*model);
    EXPECT_EQ(model->lookupMessage(),
              "No open pull requests found for this project. Paste a full PR URL to continue.");

    lookup->listFailure = [] { throw GitHubPullRequestLookupException(QStringLiteral("GitHub says no.")); };
    model->selectProject(unsigned_);
    settle(*model);
    EXPECT_EQ(model->lookupMessage(), "GitHub says no.");
    lookup->listFailure = [] { throw std::runtime_error("boom"); };
    model->selectProject(empty);
    settle(*model);
    EXPECT_EQ(model->lookupMessage(), "GitHub lookup failed. You can still paste a full URL.");
    EXPECT_FALSE(model->loading());
}

TEST_F(CodeReviewDialogTest, ResolvingTheTypedPullRequestFetchesItOrSaysWhatToType) {
    const QString project = addProject("Widgets");
    linkRepository(project, "acme", "widgets");
    connectGitHub();
    auto model = open();
    model->selectProject(project);
    settle(*model);

    model->setReviewTarget("not a pull request");
    model->resolveTypedPullRequest();
    EXPECT_EQ(model->lookupMessage(), "Enter a configured GitHub PR URL, owner/repo#123, or PR number.");

    lookup->fetched = pullRequest("acme", "widgets", 12, "Speed up the widget");
    model->setReviewTarget("#12");
    model->resolveTypedPullRequest();
    settle(*model);
    EXPECT_EQ(model->reviewTarget(), "https://github.com/acme/widgets/pull/12");
    EXPECT_EQ(model->title(), "Review Speed up the widget");
    EXPECT_TRUE(model->resolvedPullRequest().isValid());
    EXPECT_TRUE(model->lookupMessage().isEmpty());
}

TEST_F(CodeReviewDialogTest, AFailedCreateKeepsTheFieldsAndSaysSo) {
    auto model = open();
    model->setReviewTarget("https://github.com/acme/widgets/pull/42");
    model->setJiraText("ORV-1");
    refuseInserts("task_links");
    const qint64 before = count("tasks");
    EXPECT_FALSE(submit(*model));
    EXPECT_FALSE(model->saving());
    EXPECT_EQ(model->error(), "Couldn't create the task. Try again.");
    EXPECT_EQ(model->reviewTarget(), "https://github.com/acme/widgets/pull/42");
    EXPECT_EQ(model->jiraText(), "ORV-1");
    EXPECT_EQ(count("tasks"), before);
}

} // namespace
} // namespace orvel::test
