#pragma once

#include "app/core/jira/jira_services.h"

#include <memory>

namespace orvel {

class HttpClient;

// The project key as searches use it: trimmed, upper case, only A-Z, 0-9 and "_".
QString sanitizeJiraProjectKey(const QString& key);
// The searches of a project's importable tickets (the key already sanitised).
QString jiraToDoJql(const QString& projectKey);
QString jiraMyOpenJql(const QString& projectKey);

// Looks tickets up on the project's Jira site, lists what can be imported and assigns tickets.
class DefaultJiraTicketLookupService final : public JiraTicketLookupService {
public:
    DefaultJiraTicketLookupService(std::shared_ptr<JiraConnectionService> connection,
                                   std::shared_ptr<HttpClient> http);

    QCoro::Task<JiraIssue> fetch(QString projectId, JiraTicketRef ticket) override;
    QCoro::Task<JiraProjectImportData> loadProjectImportData(QString projectId, QString projectKey) override;
    QCoro::Task<void> assignIssue(QString projectId, QString issueKey, QString accountId) override;

private:
    QCoro::Task<JiraCredentials> requireCredentials(QString projectId) const;
    QCoro::Task<std::optional<JiraUser>> myself(JiraCredentials credentials) const;
    QCoro::Task<std::vector<JiraIssue>> search(JiraCredentials credentials, QString jql) const;

    std::shared_ptr<JiraConnectionService> connection_;
    std::shared_ptr<HttpClient> http_;
};

} // namespace orvel
