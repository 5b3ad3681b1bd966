#pragma once

#include "app/core/jira/jira_services.h"

#include <memory>

namespace orvel {

class HttpClient;
class ProjectsDao;
class SecureTokenStore;

// A project's Jira connection: the site URL, e-mail and token reference on the project row, the token in
// the secure token store.
class DefaultJiraConnectionService final : public JiraConnectionService {
public:
    DefaultJiraConnectionService(std::shared_ptr<ProjectsDao> projects,
                                 std::shared_ptr<SecureTokenStore> tokens, std::shared_ptr<HttpClient> http);

    QCoro::Task<void> save(QString projectId, QString siteUrl, QString email, QString apiToken) override;
    QCoro::Task<void> clear(QString projectId) override;
    QCoro::Task<JiraVerificationResult> verify(JiraCredentials credentials) override;
    QCoro::Task<std::optional<JiraCredentials>> loadCredentials(QString projectId) override;

private:
    std::shared_ptr<ProjectsDao> projects_;
    std::shared_ptr<SecureTokenStore> tokens_;
    std::shared_ptr<HttpClient> http_;
};

} // namespace orvel
