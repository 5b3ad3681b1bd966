#include "app/core/jira/jira_connection_service.h"

#include "app/core/database/daos/projects_dao.h"
#include "app/core/jira/jira_connection_fields.h"
#include "app/core/jira/jira_request.h"
#include "app/core/network/http_client.h"
#include "app/core/state/clock.h"
#include "app/core/storage/secure_token_store.h"

#include <QJsonObject>

namespace orvel {

namespace {

std::optional<QString> presentText(const std::optional<QString>& value) {
    if (!value || value->trimmed().isEmpty()) return std::nullopt;
    return value->trimmed();
}

} // namespace

DefaultJiraConnectionService::DefaultJiraConnectionService(std::shared_ptr<ProjectsDao> projects,
                                                           std::shared_ptr<SecureTokenStore> tokens,
                                                           std::shared_ptr<HttpClient> http)
    : projects_(std::move(projects)), tokens_(std::move(tokens)), http_(std::move(http)) {}

QCoro::Task<void> DefaultJiraConnectionService::save(QString projectId, QString siteUrl, QString email,
                                                     QString apiToken) {
    const QString url = JiraConnectionFields::normalizeBaseUrl(siteUrl);
    const QString account = email.trimmed();
    const QString token = apiToken.trimmed();
    for (const std::optional<QString>& problem :
         {JiraConnectionFields::validateBaseUrl(url), JiraConnectionFields::validateEmail(account),
          JiraConnectionFields::validateApiToken(token)})
        if (problem) throw JiraConnectionException(*problem);

    const QString tokenRef = tokenRefFor(projectId);
    co_await tokens_->write(tokenRef, token);
    ProjectsCompanion update;
    update.id = projectId;
    update.jiraSiteUrl = url;
    update.jiraEmail = account;
    update.jiraTokenRef = tokenRef;
    update.updatedAt = clockNow();
    co_await projects_->updateProject(std::move(update));
}

QCoro::Task<void> DefaultJiraConnectionService::clear(QString projectId) {
    const std::optional<Project> project = co_await projects_->getProjectById(projectId);
    const QString tokenRef =
        (project ? presentText(project->jiraTokenRef) : std::nullopt).value_or(tokenRefFor(projectId));
    co_await tokens_->remove(tokenRef);
    ProjectsCompanion update;
    update.id = projectId;
    update.jiraSiteUrl = std::nullopt;
    update.jiraEmail = std::nullopt;
    update.jiraTokenRef = std::nullopt;
    update.updatedAt = clockNow();
    co_await projects_->updateProject(std::move(update));
}

QCoro::Task<std::optional<JiraCredentials>> DefaultJiraConnectionService::loadCredentials(QString projectId) {
    const std::optional<Project> project = co_await projects_->getProjectById(projectId);
    if (!project) co_return std::nullopt;
    const auto site = presentText(project->jiraSiteUrl);
    const auto email = presentText(project->jiraEmail);
    const auto tokenRef = presentText(project->jiraTokenRef);
    if (!site || !email || !tokenRef) co_return std::nullopt;
    const std::optional<QString> token = co_await tokens_->read(*tokenRef);
    if (!token || token->isEmpty()) co_return std::nullopt;
    co_return JiraCredentials{JiraConnectionFields::normalizeBaseUrl(*site), *email, *token};
}

QCoro::Task<JiraVerificationResult> DefaultJiraConnectionService::verify(JiraCredentials credentials) {
    // A form's plain-http address is refused before the token goes anywhere, with the form's own message.
    if (jiraSiteRefusal(credentials))
        co_return JiraVerificationFailure{JiraConnectionFields::validateBaseUrl(credentials.baseUrl)
                                              .value_or(*jiraSiteRefusal(credentials))};
    HttpRequest request = jiraRequest(credentials, "GET", QStringLiteral("/rest/api/3/myself"));
    HttpResponse response;
    try {
        response = co_await http_->send(std::move(request));
    } catch (const std::exception&) {
        co_return JiraVerificationFailure{
            QStringLiteral("Couldn't reach the Jira site. Check the URL and your network.")};
    }
    switch (response.status) {
    case 200: {
        const QJsonObject body = response.json().value_or(QJsonValue()).toObject();
        const QJsonValue accountId = body.value(QLatin1String("accountId"));
        if (!accountId.isString() || accountId.toString().isEmpty())
            co_return JiraVerificationFailure{
                QStringLiteral("That URL responded, but not like a Jira site. Check the site URL.")};
        const QJsonValue name = body.value(QLatin1String("displayName"));
        co_return JiraVerificationSuccess{name.isString() ? std::optional<QString>(name.toString())
                                                          : std::nullopt};
    }
    case 401:
    case 403:
        co_return JiraVerificationFailure{
            QStringLiteral("Authentication failed. Check the account email and API token.")};
    case 404:
        co_return JiraVerificationFailure{QStringLiteral("Jira site not found. Check the site URL.")};
    default:
        co_return JiraVerificationFailure{
            QStringLiteral("Jira returned %1. Check the connection details.").arg(response.status)};
    }
}

} // namespace orvel
