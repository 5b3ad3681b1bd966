#include "app/core/projects/code_review_template.h"

#include "app/core/async/detached.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/github/github_host.h"
#include "app/core/jira/jira_lookup_dialog.h"
#include "app/core/projects/review_inbox.h"
#include "app/core/router/root_navigator.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/tasks/task_editor.h"

#include <QRegularExpression>
#include <QUrl>

namespace orvel {

namespace {

QStringList pathSegments(const QUrl& url) {
    return url.path().split(u'/', Qt::SkipEmptyParts);
}

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

struct ReviewTarget {
    std::optional<QString> label;
    std::optional<QString> pullRequestTitle;
    TaskLinksCompanion link;
};

std::optional<ReviewTarget> reviewTargetOf(const CodeReviewTemplateInput& input, const QString& taskId) {
    if (const auto& pr = input.pullRequest) {
        TaskLinksCompanion link =
            TaskLinksCompanion::insert(taskId, ExternalLinkType::github, pr->externalId(), pr->url);
        link.externalId = pr->externalId();
        link.metadata = pr->toMetadataJson();
        return ReviewTarget{pr->externalId(), pr->title, link};
    }
    const QString text = input.reviewTarget.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text);
    const QStringList segments = pathSegments(url);
    static const QRegularExpression wholeNumber(QStringLiteral("^\\d+$"));
    if (url.isValid() && url.host().toLower() == publicGithubHost() && segments.size() >= 4 &&
        segments[2] == u"pull" && wholeNumber.match(segments[3]).hasMatch()) {
        const QString id = segments[0] + u'/' + segments[1] + u'#' + segments[3];
        TaskLinksCompanion link = TaskLinksCompanion::insert(taskId, ExternalLinkType::github, id, text);
        link.externalId = id;
        return ReviewTarget{id, std::nullopt, link};
    }
    return ReviewTarget{std::nullopt, std::nullopt,
                        TaskLinksCompanion::insert(taskId, ExternalLinkType::url,
                                                   CodeReviewTemplate::urlDerivedTitle(text), text)};
}

struct JiraContext {
    QString key;
    std::optional<TaskLinksCompanion> link;
};

std::optional<JiraContext> jiraContextOf(const CodeReviewTemplateInput& input, const QString& taskId) {
    const QString text = input.jiraText.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text);
    QString candidate = text;
    if (url.isValid()) {
        const QStringList segments = pathSegments(url);
        const qsizetype browse = segments.indexOf(QStringLiteral("browse"));
        if (browse >= 0 && browse + 1 < segments.size()) candidate = segments[browse + 1];
    }
    static const QRegularExpression keyPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]+-\\d+$"));
    if (!keyPattern.match(candidate).hasMatch()) return std::nullopt;
    const QString key = candidate.toUpper();

    std::optional<QString> ticketUrl;
    if (isWebAddress(url)) {
        ticketUrl = text;
    } else if (input.jiraSiteUrl) {
        QUrl site(input.jiraSiteUrl->trimmed());
        if (isWebAddress(site)) {
            site.setPath(QStringLiteral("/browse/") + key);
            ticketUrl = site.toString();
        }
    }
    if (!ticketUrl) return JiraContext{key, std::nullopt};
    TaskLinksCompanion link = TaskLinksCompanion::insert(taskId, ExternalLinkType::jira, key, *ticketUrl);
    link.externalId = key;
    return JiraContext{key, link};
}

} // namespace

QString CodeReviewTemplate::urlDerivedTitle(const QString& text) {
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty()) return text;
    QString path = url.path();
    if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return url.host() + path;
}

CodeReviewTemplateDraft CodeReviewTemplate::buildDraft(const CodeReviewTemplateInput& input) {
    CodeReviewTemplateDraft draft;
    draft.taskId = genId();
    draft.projectId = input.projectId;
    const std::optional<ReviewTarget> review = reviewTargetOf(input, draft.taskId);
    const std::optional<JiraContext> jira = jiraContextOf(input, draft.taskId);
    QString reference = input.referenceText.trimmed();

    if (review && review->pullRequestTitle)
        draft.defaultTitle = QStringLiteral("Review ") + *review->pullRequestTitle;
    else if (review && review->label)
        draft.defaultTitle = QStringLiteral("Review ") + *review->label;
    else if (jira)
        draft.defaultTitle = QStringLiteral("Review ") + jira->key;
    else
        draft.defaultTitle = QStringLiteral("Code review");

    if (review) draft.links.push_back(review->link);
    if (jira && jira->link) draft.links.push_back(*jira->link);
    if (!reference.isEmpty())
        draft.links.push_back(TaskLinksCompanion::insert(draft.taskId, ExternalLinkType::url,
                                                         urlDerivedTitle(reference), reference));
    return draft;
}

TasksCompanion CodeReviewTemplateDraft::task(const std::optional<QString>& title) const {
    const QString trimmed = title.value_or(QString()).trimmed();
    TasksCompanion task = TasksCompanion::insert(trimmed.isEmpty() ? defaultTitle : trimmed);
    task.id = taskId;
    task.projectId = projectId;
    return task;
}

QCoro::Task<Task> CodeReviewTemplate::createTask(std::shared_ptr<TaskCommands> commands,
                                                 std::shared_ptr<TasksDao> tasks,
                                                 CodeReviewTemplateInput input,
                                                 std::optional<QString> title) {
    const CodeReviewTemplateDraft draft = buildDraft(input);
    NewTask task;
    task.task = draft.task(title);
    task.links = draft.links;
    co_await commands->create(std::move(task));
    const std::optional<Task> stored = co_await tasks->getTaskById(draft.taskId);
    if (!stored) throw std::runtime_error("The new code-review task is gone");
    co_return *stored;
}

QCoro::Task<std::optional<Task>> showCodeReviewTemplateDialog(std::shared_ptr<RootNavigator> navigator) {
    const QVariant result = co_await navigator->open(intents::codeReview);
    co_return taskFromDialogProperty(result);
}

QString jiraImportMessage(const QString& key, bool alreadyImported, bool assigned) {
    if (alreadyImported) return key + QStringLiteral(" is already imported — opening it");
    if (assigned) return QStringLiteral("Added ") + key + QStringLiteral(" for today and assigned it to you");
    return QStringLiteral("Added ") + key + QStringLiteral(" as a task for today");
}

QString queuedReviewsMessage(int count) {
    return count == 1 ? QStringLiteral("Queued 1 review") : QStringLiteral("Queued %1 reviews").arg(count);
}

QCoro::Task<void> addCodeReviewTask(UserActionContext context) {
    if (!context.navigator) co_return;
    const std::optional<Task> task = co_await showCodeReviewTemplateDialog(context.navigator);
    if (!task || !context.isMounted()) co_return;
    if (context.hasSnackBarHost()) context.showSnackBar({QStringLiteral("Code review task added")});
    co_await showEditTaskDialog(context.navigator, *task);
}

QCoro::Task<void> addTaskFromJira(UserActionContext context) {
    if (!context.navigator || !context.container) co_return;
    const auto tasks = context.container->read(tasksDaoProvider);
    const std::optional<JiraImportOutcome> outcome = co_await showJiraLookupDialog(context.navigator, tasks);
    if (!outcome || !context.isMounted()) co_return;
    if (context.hasSnackBarHost())
        context.showSnackBar({jiraImportMessage(outcome->issueKey, !outcome->created, outcome->reassigned)});
    co_await showEditTaskDialog(context.navigator, outcome->task);
}

QCoro::Task<void> openReviewInbox(UserActionContext context) {
    if (!context.navigator) co_return;
    const std::optional<std::vector<Task>> queued = co_await showReviewInboxDialog(context.navigator);
    if (!queued || queued->empty() || !context.isMounted() || !context.hasSnackBarHost()) co_return;
    context.showSnackBar({queuedReviewsMessage(int(queued->size()))});
}

} // namespace orvel
