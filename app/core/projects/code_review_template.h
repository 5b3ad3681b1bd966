#pragma once

// A code-review task made from what the user names: the pull request to review, optionally a Jira ticket
// and a reference link. The template derives the title and the task's links; the task and its links are
// written in one transaction.

#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/github_client/github_pull_request.h"
#include "app/core/projects/user_action.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class SqlConnection;
class TaskCommands;
class TasksDao;

inline constexpr const char* codeReviewDialogName = "CodeReviewTemplateDialog";

struct CodeReviewTemplateInput {
    QString reviewTarget;
    QString jiraText;
    std::optional<QString> jiraSiteUrl;
    QString referenceText;
    std::optional<QString> projectId;
    std::optional<GitHubPullRequest> pullRequest;
};

struct CodeReviewTemplateDraft {
    QString taskId;
    QString defaultTitle;
    std::optional<QString> projectId;
    std::vector<TaskLinksCompanion> links; // each already names taskId

    // The new task: the trimmed title, or the default title when it is missing or blank.
    TasksCompanion task(const std::optional<QString>& title = std::nullopt) const;
};

struct CodeReviewTemplate {
    // Pure: a new task id, the default title and the links (review, Jira, reference; absent ones skipped).
    static CodeReviewTemplateDraft buildDraft(const CodeReviewTemplateInput& input);
    // The draft's task and links in one transaction, then the task as stored.
    static QCoro::Task<Task> createTask(std::shared_ptr<TaskCommands> commands,
                                        std::shared_ptr<TasksDao> tasks, CodeReviewTemplateInput input,
                                        std::optional<QString> title);
    // "host/path" of a web address (one trailing "/" dropped from a longer path); the text itself when it
    // is not one.
    static QString urlDerivedTitle(const QString& text);
};

// Shows the code-review dialog; the created task, or none when it was closed.
QCoro::Task<std::optional<Task>> showCodeReviewTemplateDialog(std::shared_ptr<RootNavigator> navigator);

// The add-task actions of Today's menu: each awaits its dialog, says what happened in a snack bar and
// opens the task editor where there is a task to open.
QCoro::Task<void> addCodeReviewTask(UserActionContext context);
QCoro::Task<void> addTaskFromJira(UserActionContext context);
QCoro::Task<void> openReviewInbox(UserActionContext context);

// The snack-bar lines of those actions.
QString jiraImportMessage(const QString& key, bool alreadyImported, bool assigned);
QString queuedReviewsMessage(int count);

} // namespace orvel
