#pragma once

#include "app/core/jira/jira_services.h"

#include <memory>

namespace orvel {

class HttpClient;

// Lists and performs the workflow transitions of a project's tickets.
class DefaultJiraTransitionService final : public JiraTransitionService {
public:
    DefaultJiraTransitionService(std::shared_ptr<JiraConnectionService> connection,
                                 std::shared_ptr<HttpClient> http);

    QCoro::Task<std::vector<JiraTransition>> availableTransitions(QString projectId,
                                                                  JiraTicketRef ticket) override;
    QCoro::Task<void> transition(QString projectId, JiraTicketRef ticket, QString transitionId) override;

private:
    QCoro::Task<JiraCredentials> credentialsFor(QString projectId, JiraTicketRef ticket) const;

    std::shared_ptr<JiraConnectionService> connection_;
    std::shared_ptr<HttpClient> http_;
};

} // namespace orvel
