#include "app/core/projects/review_inbox.h"

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/projects/code_review_template.h"
#include "app/core/projects/user_action.h"
#include "app/core/router/root_navigator.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/time/local_day.h"

namespace orvel {

QCoro::Task<std::vector<ReviewInboxEntry>>
ReviewInbox::entriesFor(std::shared_ptr<ProjectsDao> projects, std::vector<GitHubPullRequest> pullRequests,
                        std::shared_ptr<TasksDao> tasks) {
    const std::vector<ProjectGithubRepository> repositories = co_await projects->getAllGithubRepositories();
    std::vector<ReviewInboxEntry> entries;
    for (GitHubPullRequest& pr : pullRequests) {
        ReviewInboxEntry entry{pr, std::nullopt, std::nullopt};
        for (const ProjectGithubRepository& repository : repositories) {
            if (repository.host == pr.host && repository.owner.toLower() == pr.owner.toLower() &&
                repository.repo.toLower() == pr.repo.toLower()) {
                entry.projectId = repository.projectId;
                break;
            }
        }
        entry.existingTask = co_await tasks->findOpenTaskByExternalLink(pr.externalId());
        entries.push_back(std::move(entry));
    }
    co_return entries;
}

int ReviewInbox::defaultEstimate(const ReviewInboxEntry& entry) {
    if (entry.existingTask && entry.existingTask->estimatedDuration)
        return int(*entry.existingTask->estimatedDuration);
    return 30;
}

QCoro::Task<std::vector<Task>> ReviewInbox::queue(QDateTime day, std::vector<ReviewPick> picks,
                                                  std::shared_ptr<TaskCommands> commands,
                                                  std::shared_ptr<TasksDao> tasks) {
    const QDateTime midnight = localDayOf(day);
    // The drafts (and their new ids) are made here, on this thread; the worker only writes them.
    struct Step {
        std::optional<QString> existingId;
        NewTask task;
        qint64 minutes = 0;
    };
    std::vector<Step> steps;
    QStringList ids;
    for (const ReviewPick& pick : picks) {
        Step step;
        step.minutes = pick.minutes;
        if (pick.entry.existingTask) {
            step.existingId = pick.entry.existingTask->id;
            ids << pick.entry.existingTask->id;
        } else {
            CodeReviewTemplateInput input;
            input.reviewTarget = pick.entry.pullRequest.url;
            input.projectId = pick.entry.projectId;
            input.pullRequest = pick.entry.pullRequest;
            const CodeReviewTemplateDraft draft = CodeReviewTemplate::buildDraft(input);
            step.task.task = draft.task();
            step.task.task.scheduledDate = midnight;
            step.task.task.estimatedDuration = qint64(pick.minutes);
            step.task.links = draft.links;
            ids << draft.taskId;
        }
        steps.push_back(std::move(step));
    }
    auto write = [steps, midnight](TaskBatch& batch) {
        for (const Step& step : steps) {
            if (step.existingId) {
                batch.schedule(*step.existingId, midnight);
                TasksCompanion estimate;
                estimate.id = *step.existingId;
                estimate.estimatedDuration = step.minutes;
                batch.update(estimate);
            } else {
                batch.create(step.task);
            }
        }
    };
    co_await commands->batch(std::move(write));
    std::vector<Task> queued;
    for (const QString& id : ids)
        if (std::optional<Task> task = co_await tasks->getTaskById(id)) queued.push_back(std::move(*task));
    co_return queued;
}

QCoro::Task<std::optional<std::vector<Task>>>
showReviewInboxDialog(std::shared_ptr<RootNavigator> navigator) {
    const QVariant result = co_await navigator->open(intents::reviewInbox);
    if (result.metaType() != QMetaType::fromType<std::vector<Task>>()) co_return std::nullopt;
    co_return result.value<std::vector<Task>>();
}

} // namespace orvel
