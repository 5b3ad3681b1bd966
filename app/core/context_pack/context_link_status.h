#pragma once

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/github_client/github_services.h"
#include "app/core/jira/jira_services.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// Link id -> the status a live lookup answered ("Open", "Merged", "In Progress").
using LiveLinkStatuses = QHash<QString, QString>;

// Asks GitHub and Jira for the current state of a task's pull requests and tickets. Lookups run side by
// side; one that fails or does not parse adds nothing, so the stored status shows in its place.
class ContextLinkStatusLoader {
public:
    ContextLinkStatusLoader(std::shared_ptr<ProjectsDao> projects,
                            std::shared_ptr<GitHubPullRequestLookupService> pullRequests,
                            std::shared_ptr<JiraTicketLookupService> tickets);

    QCoro::Task<LiveLinkStatuses> load(std::vector<TaskLink> links, std::optional<QString> projectId) const;

private:
    std::shared_ptr<ProjectsDao> projects_;
    std::shared_ptr<GitHubPullRequestLookupService> pullRequests_;
    std::shared_ptr<JiraTicketLookupService> tickets_;
};

} // namespace orvel
