#include "app/core/projects/task_follow_up.h"

#include "app/core/async/detached.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/github_client/github_services.h"
#include "app/core/jira/jira_services.h"
#include "app/core/router/root_navigator.h"
#include "app/core/tasks/task_commands.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcProjects, "orvel.projects")
} // namespace

TaskFollowUpTargets
TaskCompletionFollowUp::targetsFor(const std::vector<TaskLink>& links,
                                   const std::vector<ProjectGithubRepository>& repositories) {
    TaskFollowUpTargets targets;
    QSet<QString> tickets;
    QSet<QString> pullRequests;
    for (const TaskLink& link : links) {
        if (link.type == ExternalLinkType::jira) {
            std::optional<JiraTicketRef> ticket = JiraTicketRef::parse(link.url);
            if (!ticket) ticket = JiraTicketRef::parse(link.externalId.value_or(QString()));
            if (!ticket || tickets.contains(ticket->key)) continue;
            tickets.insert(ticket->key);
            targets.push_back({link.id, link.url, ticket->key, *ticket});
        } else if (link.type == ExternalLinkType::github) {
            const std::optional<GitHubPullRequestRef> pr =
                GitHubPullRequestRef::parse(link.url, repositories);
            if (!pr || pullRequests.contains(pr->externalId())) continue;
            pullRequests.insert(pr->externalId());
            targets.push_back({link.id, link.url, pr->externalId(), *pr});
        }
    }
    return targets;
}

QString followUpPromptMessage(const TaskFollowUpTargets& targets) {
    if (targets.size() == 1) return QStringLiteral("Done — update ") + targets.front().label + u'?';
    return QStringLiteral("Done — update %1 linked items?").arg(targets.size());
}

QString followUpResultMessage(const FollowUpOutcomes& outcomes) {
    if (outcomes.empty()) return {};
    std::vector<const FollowUpOutcome*> failures;
    for (const FollowUpOutcome& outcome : outcomes)
        if (outcome.error) failures.push_back(&outcome);
    if (failures.empty()) {
        if (outcomes.size() == 1) return outcomes.front().summary;
        return QStringLiteral("Updated %1 linked items").arg(outcomes.size());
    }
    const FollowUpOutcome& first = *failures.front();
    QString detail =
        QStringLiteral("couldn't update ") + first.target.label + QStringLiteral(": ") + *first.error;
    if (failures.size() > 1) detail += QStringLiteral(" (+%1 more)").arg(failures.size() - 1);
    if (failures.size() == outcomes.size()) return detail.left(1).toUpper() + detail.mid(1);
    return QStringLiteral("Updated %1 of %2 — ").arg(outcomes.size() - failures.size()).arg(outcomes.size()) +
           detail;
}

TaskFollowUpApplier::TaskFollowUpApplier(std::shared_ptr<JiraTransitionService> jira,
                                         std::shared_ptr<GitHubCommentService> github)
    : jira_(std::move(jira)), github_(std::move(github)) {}

QString TaskFollowUpApplier::summaryOf(const FollowUpSelection& selection) {
    if (const auto* jira = std::get_if<JiraTransitionSelection>(&selection))
        return jira->target.ticket().key + QStringLiteral(" → ") +
               jira->transition.toStatusName.value_or(jira->transition.name);
    return QStringLiteral("Commented on ") + std::get<GitHubCommentSelection>(selection).target.label;
}

QCoro::Task<FollowUpOutcomes> TaskFollowUpApplier::apply(QString projectId,
                                                         std::vector<FollowUpSelection> selections) {
    // The services stay alive for the whole run, whoever drops them meanwhile.
    const auto jira = jira_;
    const auto github = github_;
    FollowUpOutcomes outcomes;
    for (const FollowUpSelection& selection : selections) {
        const TaskFollowUpTarget target = std::visit([](const auto& s) { return s.target; }, selection);
        FollowUpOutcome outcome{target, summaryOf(selection), std::nullopt};
        try {
            if (const auto* move = std::get_if<JiraTransitionSelection>(&selection)) {
                co_await jira->transition(projectId, move->target.ticket(), move->transition.id);
            } else {
                const auto& comment = std::get<GitHubCommentSelection>(selection);
                co_await github->commentOnPullRequest(comment.target.pullRequest(), comment.comment);
            }
        } catch (const JiraLookupException& e) {
            outcome.error = e.message();
        } catch (const GitHubCommentException& e) {
            outcome.error = e.message();
        } catch (const std::exception& e) {
            // Not a sentence for the user: keep it out of the snack bar, but never leave the dialog busy.
            qCWarning(lcProjects).noquote() << "Updating" << target.label << "failed:" << e.what();
            outcome.error = unexpectedFailure;
        }
        outcomes.push_back(std::move(outcome));
    }
    co_return outcomes;
}

namespace {

QCoro::Task<TaskFollowUpTargets> loadTargets(std::shared_ptr<TasksDao> tasks,
                                             std::shared_ptr<ProjectsDao> projects,
                                             std::optional<QString> projectId, QString taskId) {
    // The Jira connection belongs to the project: a task without one has nothing to update.
    if (!projectId) co_return TaskFollowUpTargets{};
    const std::vector<TaskLink> links = co_await tasks->getLinksForTask(taskId);
    if (links.empty()) co_return TaskFollowUpTargets{};
    std::vector<ProjectGithubRepository> repositories;
    const bool anyGithub = std::any_of(links.begin(), links.end(), [](const TaskLink& link) {
        return link.type == ExternalLinkType::github;
    });
    if (anyGithub) repositories = co_await projects->getGithubRepositoriesForProject(*projectId);
    co_return TaskCompletionFollowUp::targetsFor(links, repositories);
}

} // namespace

const FutureProviderFamily<TaskFollowUpTargets, std::pair<std::optional<QString>, QString>>
    taskFollowUpTargetsProvider{
        "taskFollowUpTargetsProvider",
        [](Ref& ref, const std::pair<std::optional<QString>, QString>& key) {
            return loadTargets(ref.watch(tasksDaoProvider), ref.watch(projectsDaoProvider), key.first,
                               key.second);
        },
        // Read afresh at each completion: links edited since must not be offered stale.
        Lifetime::autoDispose};

QCoro::Task<TaskFollowUpTargets> followUpTargetsFor(ProviderContainer& container,
                                                    std::optional<QString> projectId, QString taskId) {
    co_return co_await container.future(
        taskFollowUpTargetsProvider({std::move(projectId), std::move(taskId)}));
}

QVariantMap taskFollowUpDialogProperties(const QString& projectId, const TaskFollowUpTargets& targets,
                                         const QString& title) {
    return {{QStringLiteral("projectId"), projectId},
            {QStringLiteral("targets"), QVariant::fromValue(targets)},
            {QStringLiteral("taskTitle"), title}};
}

QCoro::Task<std::optional<FollowUpOutcomes>> showTaskFollowUpDialog(std::shared_ptr<RootNavigator> navigator,
                                                                    QString projectId,
                                                                    TaskFollowUpTargets targets,
                                                                    QString title) {
    const QVariant result = co_await navigator->open(intents::taskFollowUp,
                                                     taskFollowUpDialogProperties(projectId, targets, title));
    if (result.metaType() != QMetaType::fromType<FollowUpOutcomes>()) co_return std::nullopt;
    co_return result.value<FollowUpOutcomes>();
}

QCoro::Task<void> runTaskFollowUp(UserActionContext context, std::optional<QString> projectId,
                                  TaskFollowUpTargets targets, QString title) {
    if (!projectId || targets.empty() || !context.navigator) co_return;
    const std::optional<FollowUpOutcomes> outcomes =
        co_await showTaskFollowUpDialog(context.navigator, *projectId, std::move(targets), std::move(title));
    if (!outcomes || outcomes->empty() || !context.isMounted() || !context.hasSnackBarHost()) co_return;
    context.showSnackBar({followUpResultMessage(*outcomes), {}, std::chrono::seconds(4), false, {}});
}

QCoro::Task<void> offerTaskFollowUp(UserActionContext context, std::optional<QString> projectId,
                                    QString taskId, QString title) {
    if (!context.container) co_return;
    TaskFollowUpTargets targets = co_await followUpTargetsFor(*context.container, projectId, taskId);
    if (targets.empty() || !context.isMounted() || !context.hasSnackBarHost()) co_return;
    SnackBarRequest offer;
    offer.text = followUpPromptMessage(targets);
    offer.actionLabel = QStringLiteral("Update");
    offer.duration = std::chrono::seconds(8);
    offer.persistent = true;
    offer.onAction = [context, projectId, targets, title] {
        if (context.isMounted())
            runDetached(runTaskFollowUp(context, projectId, targets, title),
                        QStringLiteral("Updating the linked items of a completed task"));
    };
    context.showSnackBar(std::move(offer));
}

QCoro::Task<void> completeTaskWithFollowUp(UserActionContext context, bool done,
                                           std::optional<QString> projectId, QString taskId, QString title) {
    if (!context.container) co_return;
    const auto commands = context.container->read(taskCommandsProvider);
    co_await commands->markDone(taskId, done);
    if (!done || !context.isMounted()) co_return;
    try {
        co_await offerTaskFollowUp(std::move(context), std::move(projectId), std::move(taskId),
                                   std::move(title));
    } catch (const std::exception& e) {
        // The task is done either way; only the offer is lost.
        qCWarning(lcProjects).noquote() << "Reading the linked items of a completed task failed:" << e.what();
    }
}

} // namespace orvel
