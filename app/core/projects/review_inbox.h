#pragma once

// The pull requests whose review was asked of the user, queued as code-review tasks on one day. A pull
// request that already has an open task moves that task instead of adding another.

#include "app/core/database/tables/tasks.h"
#include "app/core/github_client/github_pull_request.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class ProjectsDao;
class RootNavigator;
class TaskCommands;
class TasksDao;

inline constexpr const char* reviewInboxDialogName = "ReviewInboxDialog";

struct ReviewInboxEntry {
    GitHubPullRequest pullRequest;
    std::optional<QString> projectId; // the project that links the repository, if any
    std::optional<Task> existingTask; // the open task already tracking the pull request
    bool operator==(const ReviewInboxEntry&) const = default;
};

struct ReviewPick {
    ReviewInboxEntry entry;
    int minutes = 30;
};

struct ReviewInbox {
    static inline const std::vector<int> estimateChoices{15, 30, 60, 120};

    // One entry per pull request, in order; repositories match by host and, without case, owner and name.
    static QCoro::Task<std::vector<ReviewInboxEntry>> entriesFor(std::shared_ptr<ProjectsDao> projects,
                                                                 std::vector<GitHubPullRequest> pullRequests,
                                                                 std::shared_ptr<TasksDao> tasks);
    // Schedules every pick on the day with its estimate, all or none, and returns the tasks in pick order.
    static QCoro::Task<std::vector<Task>> queue(QDateTime day, std::vector<ReviewPick> picks,
                                                std::shared_ptr<TaskCommands> commands,
                                                std::shared_ptr<TasksDao> tasks);
    // The existing task's estimate, or 30.
    static int defaultEstimate(const ReviewInboxEntry& entry);
};

// Shows the inbox; the queued tasks, or none when it was closed without queuing.
QCoro::Task<std::optional<std::vector<Task>>> showReviewInboxDialog(std::shared_ptr<RootNavigator> navigator);

} // namespace orvel

Q_DECLARE_METATYPE(std::vector<orvel::Task>)
