#include "app/core/database/sql/sql_connection.h"
#include "app/core/projects/code_review_template.h"
#include "app/core/tasks/task_commands.h"
#include "tests/app/core/projects/projects_core_fixture.h"

namespace orvel::test {
namespace {

struct LinkText {
    QString type;
    QString title;
    QString url;
    QString externalId;
    bool hasMetadata = false;
    bool operator==(const LinkText&) const = default;
};
std::ostream& operator<<(std::ostream& os, const LinkText& l) {
    return os << l.type.toStdString() << '|' << l.title.toStdString() << '|' << l.url.toStdString() << '|'
              << l.externalId.toStdString() << (l.hasMetadata ? "|meta" : "");
}

std::vector<LinkText> linksOf(const CodeReviewTemplateDraft& draft) {
    std::vector<LinkText> links;
    for (const TaskLinksCompanion& link : draft.links) {
        EXPECT_EQ(link.taskId.value(), draft.taskId);
        links.push_back({enumName(*link.type.value()), link.title.value().value_or(QString()),
                         link.url.value().value_or(QString()), link.externalId.value().value_or(QString()),
                         link.metadata.value().has_value()});
    }
    return links;
}

GitHubPullRequest pullRequest() {
    return {QStringLiteral("github.com"),
            QStringLiteral("acme"),
            QStringLiteral("widgets"),
            7,
            QStringLiteral("Faster <b>widgets</b>"),
            QStringLiteral("open"),
            QStringLiteral("ada"),
            QStringLiteral("https://github.com/acme/widgets/pull/7")};
}

TEST(CodeReviewTemplateTest, DraftTitlesAndLinks) {
    struct Case {
        const char* name;
        CodeReviewTemplateInput input;
        QString title;
        std::vector<LinkText> links;
    } cases[] = {
        {"nothing", {}, "Code review", {}},
        {"a plain web address",
         {.reviewTarget = " https://example.com/docs/page/ "},
         "Code review",
         {{"url", "example.com/docs/page", "https://example.com/docs/page/", ""}}},
        {"a public pull-request URL",
         {.reviewTarget = "https://github.com/acme/widgets/pull/42"},
         "Review acme/widgets#42",
         {{"github", "acme/widgets#42", "https://github.com/acme/widgets/pull/42", "acme/widgets#42"}}},
        {"a pull-request path whose number is not whole",
         {.reviewTarget = "https://github.com/acme/widgets/pull/4x"},
         "Code review",
         {{"url", "github.com/acme/widgets/pull/4x", "https://github.com/acme/widgets/pull/4x", ""}}},
        {"a resolved pull request wins over the text",
         {.reviewTarget = "anything", .pullRequest = pullRequest()},
         "Review Faster <b>widgets</b>",
         {{"github", "acme/widgets#7", "https://github.com/acme/widgets/pull/7", "acme/widgets#7", true}}},
        {"a lower-case key with a site",
         {.jiraText = "orv-12", .jiraSiteUrl = " https://acme.atlassian.net/ "},
         "Review ORV-12",
         {{"jira", "ORV-12", "https://acme.atlassian.net/browse/ORV-12", "ORV-12"}}},
        {"a key without a site names the title only", {.jiraText = "orv-12"}, "Review ORV-12", {}},
        {"a ticket URL on any host stays as typed",
         {.jiraText = "https://jira.other.org/browse/abc-3?focus=1",
          .jiraSiteUrl = "https://acme.atlassian.net"},
         "Review ABC-3",
         {{"jira", "ABC-3", "https://jira.other.org/browse/abc-3?focus=1", "ABC-3"}}},
        {"text that holds no key is ignored",
         {.jiraText = "see the ticket", .jiraSiteUrl = "https://a.b"},
         "Code review",
         {}},
        {"review label before the key, links in order",
         {.reviewTarget = "https://github.com/acme/widgets/pull/42",
          .jiraText = "ORV-1",
          .jiraSiteUrl = "https://acme.atlassian.net",
          .referenceText = "https://github.com/acme/widgets/"},
         "Review acme/widgets#42",
         {{"github", "acme/widgets#42", "https://github.com/acme/widgets/pull/42", "acme/widgets#42"},
          {"jira", "ORV-1", "https://acme.atlassian.net/browse/ORV-1", "ORV-1"},
          {"url", "github.com/acme/widgets", "https://github.com/acme/widgets/", ""}}},
        {"a bare site keeps its slash",
         {.referenceText = "https://example.com/"},
         "Code review",
         {{"url", "example.com/", "https://example.com/", ""}}},
    };
    for (const Case& c : cases) {
        const CodeReviewTemplateDraft draft = CodeReviewTemplate::buildDraft(c.input);
        EXPECT_EQ(draft.defaultTitle, c.title) << c.name;
        EXPECT_EQ(linksOf(draft), c.links) << c.name;
    }
}

TEST(CodeReviewTemplateTest, TheTaskTakesATypedTitleOrTheDefaultAndAlwaysTheProject) {
    const CodeReviewTemplateDraft draft =
        CodeReviewTemplate::buildDraft({.jiraText = "ORV-1", .projectId = "p1"});
    EXPECT_EQ(draft.task("  Mine ").title.value(), "Mine");
    EXPECT_EQ(draft.task("   ").title.value(), "Review ORV-1");
    EXPECT_EQ(draft.task().id.value(), draft.taskId);
    EXPECT_EQ(draft.task().projectId.value(), "p1");
    EXPECT_TRUE(CodeReviewTemplate::buildDraft({}).task().projectId.isPresent());
    EXPECT_TRUE(draft.task().scheduledDate.isAbsent());
}

TEST(CodeReviewActionTextsTest, SnackBarLines) {
    EXPECT_EQ(jiraImportMessage("ORV-1", true, false), "ORV-1 is already imported — opening it");
    EXPECT_EQ(jiraImportMessage("ORV-1", false, true), "Added ORV-1 for today and assigned it to you");
    EXPECT_EQ(jiraImportMessage("ORV-1", false, false), "Added ORV-1 as a task for today");
    EXPECT_EQ(queuedReviewsMessage(1), "Queued 1 review");
    EXPECT_EQ(queuedReviewsMessage(3), "Queued 3 reviews");
}

class CodeReviewCreateTest : public ProjectsCoreFixture {};

TEST_F(CodeReviewCreateTest, WritesTheTaskWithItsLinks) {
    const QString projectId = addProject("Acme");
    const Task task = await(
        CodeReviewTemplate::createTask(container.read(taskCommandsProvider), container.read(tasksDaoProvider),
                                       {.reviewTarget = "https://github.com/acme/widgets/pull/42",
                                        .referenceText = "https://example.com/ctx",
                                        .projectId = projectId},
                                       std::nullopt));
    EXPECT_EQ(task.title, "Review acme/widgets#42");
    EXPECT_EQ(task.projectId, projectId);
    EXPECT_FALSE(task.scheduledDate);
    EXPECT_EQ(await(tasks().getLinksForTask(task.id)).size(), 2u);
}

TEST_F(CodeReviewCreateTest, AFailingLinkLeavesNoTask) {
    const qint64 before = taskCount();
    CodeReviewTemplateInput input{.reviewTarget = "https://github.com/acme/widgets/pull/42"};
    // Every link insert fails: the task written before it must go back with it.
    auto fail = [](SqlConnection& c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_links BEFORE INSERT ON task_links "
                                 "BEGIN SELECT RAISE(ABORT, 'no links today'); END"));
    };
    await(container.read(appDatabaseProvider)->run(std::move(fail)));
    EXPECT_ANY_THROW(await(CodeReviewTemplate::createTask(
        container.read(taskCommandsProvider), container.read(tasksDaoProvider), input, std::nullopt)));
    EXPECT_EQ(taskCount(), before);
}

} // namespace
} // namespace orvel::test
