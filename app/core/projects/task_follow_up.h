#pragma once

// When a task is done, the Jira tickets and pull requests it links to can learn about it: a ticket moves
// through one of its workflow transitions, a pull request gets a comment. This finds what can be updated,
// offers it, and applies what the user chose in the follow-up dialog (Orvel.Projects).

#include "app/core/database/tables/project_github_repositories.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/github_client/github_pull_request.h"
#include "app/core/jira/jira_ticket_ref.h"
#include "app/core/jira/jira_types.h"
#include "app/core/projects/user_action.h"
#include "app/core/state/provider.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <variant>
#include <vector>

namespace orvel {

class GitHubCommentService;
class JiraTransitionService;

inline constexpr const char* taskFollowUpDialogName = "TaskFollowUpDialog";

// One linked item that can be updated: a Jira ticket or a pull request, from the task link `linkId`.
struct TaskFollowUpTarget {
    QString linkId;
    QString url;
    QString label; // the ticket key, or owner/repo#number
    std::variant<JiraTicketRef, GitHubPullRequestRef> ref;

    bool isJira() const { return std::holds_alternative<JiraTicketRef>(ref); }
    const JiraTicketRef& ticket() const { return std::get<JiraTicketRef>(ref); }
    const GitHubPullRequestRef& pullRequest() const { return std::get<GitHubPullRequestRef>(ref); }
    bool operator==(const TaskFollowUpTarget&) const = default;
};
using TaskFollowUpTargets = std::vector<TaskFollowUpTarget>;

struct JiraTransitionSelection {
    TaskFollowUpTarget target;
    JiraTransition transition;
    bool operator==(const JiraTransitionSelection&) const = default;
};
struct GitHubCommentSelection {
    TaskFollowUpTarget target;
    QString comment; // trimmed, never empty
    bool operator==(const GitHubCommentSelection&) const = default;
};
using FollowUpSelection = std::variant<JiraTransitionSelection, GitHubCommentSelection>;

struct FollowUpOutcome {
    TaskFollowUpTarget target;
    QString summary;
    std::optional<QString> error; // none when the update went through
    bool operator==(const FollowUpOutcome&) const = default;
};
using FollowUpOutcomes = std::vector<FollowUpOutcome>;

struct TaskCompletionFollowUp {
    // The targets of a task's links, in link order: Jira links by their URL or else their external id,
    // GitHub links by their URL against the project's repositories; one target per ticket key or pull
    // request (the first link wins).
    static TaskFollowUpTargets targetsFor(const std::vector<TaskLink>& links,
                                          const std::vector<ProjectGithubRepository>& repositories);
};

// "Done — update ORV-1?" or "Done — update 3 linked items?".
QString followUpPromptMessage(const TaskFollowUpTargets& targets);
// What the updates did, in one line; empty for no outcomes.
QString followUpResultMessage(const FollowUpOutcomes& outcomes);

// Applies the selections one after another; one outcome per selection, in order. A failure of one never
// stops the next.
class TaskFollowUpApplier {
public:
    TaskFollowUpApplier(std::shared_ptr<JiraTransitionService> jira,
                        std::shared_ptr<GitHubCommentService> github);
    QCoro::Task<FollowUpOutcomes> apply(QString projectId, std::vector<FollowUpSelection> selections);

    static QString summaryOf(const FollowUpSelection& selection);
    static inline const QString unexpectedFailure = QStringLiteral("the update failed unexpectedly");

private:
    std::shared_ptr<JiraTransitionService> jira_;
    std::shared_ptr<GitHubCommentService> github_;
};

// The targets of (project id, task id); none without a project.
extern const FutureProviderFamily<TaskFollowUpTargets, std::pair<std::optional<QString>, QString>>
    taskFollowUpTargetsProvider;

// Reads the targets once, holding the provider only while it loads.
QCoro::Task<TaskFollowUpTargets> followUpTargetsFor(ProviderContainer& container,
                                                    std::optional<QString> projectId, QString taskId);

// The dialog's properties and result.
QVariantMap taskFollowUpDialogProperties(const QString& projectId, const TaskFollowUpTargets& targets,
                                         const QString& title);
// Shows the dialog; its outcomes, or none when it was dismissed.
QCoro::Task<std::optional<FollowUpOutcomes>> showTaskFollowUpDialog(std::shared_ptr<RootNavigator> navigator,
                                                                    QString projectId,
                                                                    TaskFollowUpTargets targets,
                                                                    QString title);

// Shows the dialog for the targets and reports its outcomes in a snack bar. Nothing without a project or
// targets.
QCoro::Task<void> runTaskFollowUp(UserActionContext context, std::optional<QString> projectId,
                                  TaskFollowUpTargets targets, QString title);
// Offers to update the task's linked items in a snack bar that stays until answered or replaced.
QCoro::Task<void> offerTaskFollowUp(UserActionContext context, std::optional<QString> projectId,
                                    QString taskId, QString title);
// Marks the task done (or not) and, once done, offers the follow-up. A failure reading the targets is
// logged: the task stays done and nothing is offered.
QCoro::Task<void> completeTaskWithFollowUp(UserActionContext context, bool done,
                                           std::optional<QString> projectId, QString taskId, QString title);

} // namespace orvel

Q_DECLARE_METATYPE(orvel::TaskFollowUpTargets)
Q_DECLARE_METATYPE(orvel::FollowUpOutcomes)
