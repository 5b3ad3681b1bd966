#include "app/features/jira/jira_transition_service.h"

#include "app/core/jira/jira_request.h"
#include "app/core/jira/jira_ticket.h"
#include "app/core/network/http_client.h"

#include <QJsonArray>

namespace orvel {

DefaultJiraTransitionService::DefaultJiraTransitionService(std::shared_ptr<JiraConnectionService> connection,
                                                           std::shared_ptr<HttpClient> http)
    : connection_(std::move(connection)), http_(std::move(http)) {}

QCoro::Task<JiraCredentials> DefaultJiraTransitionService::credentialsFor(QString projectId,
                                                                          JiraTicketRef ticket) const {
    std::optional<JiraCredentials> credentials = co_await connection_->loadCredentials(projectId);
    if (!credentials)
        throw JiraLookupException(
            QStringLiteral("Connect this project to Jira in its settings before updating tickets."));
    if (const auto refusal = jiraSiteRefusal(*credentials)) throw JiraLookupException(*refusal);
    if (ticket.isOnSiteOtherThan(credentials->baseUrl))
        throw JiraLookupException(
            QStringLiteral("That link is on a different Jira site than the one you've "
                           "connected. Paste just the key, or a link from your connected "
                           "site."));
    co_return std::move(*credentials);
}

QCoro::Task<std::vector<JiraTransition>>
DefaultJiraTransitionService::availableTransitions(QString projectId, JiraTicketRef ticket) {
    const JiraCredentials credentials = co_await credentialsFor(projectId, ticket);
    HttpRequest request =
        jiraRequest(credentials, "GET", jiraIssuePath(ticket.key, QStringLiteral("/transitions")));
    const HttpResponse response = co_await sendToJira(http_, std::move(request));
    switch (response.status) {
    case 200:
        break;
    case 401:
    case 403:
        throw JiraLookupException(
            QStringLiteral("Jira rejected the request. Check your connection in Settings."));
    case 404:
        throw JiraLookupException(QStringLiteral("No Jira ticket found for %1.").arg(ticket.key));
    default:
        throw JiraLookupException(QStringLiteral("Jira returned %1. Try again later.").arg(response.status));
    }
    const std::optional<QJsonValue> body = response.json();
    const QJsonValue list =
        body && body->isObject() ? body->toObject().value(QLatin1String("transitions")) : QJsonValue();
    if (!list.isArray())
        throw JiraLookupException(
            QStringLiteral("Jira returned an unexpected response. Check the site URL."));
    std::vector<JiraTransition> transitions;
    for (const QJsonValue& element : list.toArray())
        if (element.isObject()) transitions.push_back(jiraTransitionFromJson(element.toObject()));
    co_return transitions;
}

QCoro::Task<void> DefaultJiraTransitionService::transition(QString projectId, JiraTicketRef ticket,
                                                           QString transitionId) {
    const JiraCredentials credentials = co_await credentialsFor(projectId, ticket);
    const QJsonObject body{{QStringLiteral("transition"), QJsonObject{{QStringLiteral("id"), transitionId}}}};
    HttpRequest request =
        jiraJsonRequest(credentials, "POST", jiraIssuePath(ticket.key, QStringLiteral("/transitions")), body);
    const HttpResponse response = co_await sendToJira(http_, std::move(request));
    switch (response.status) {
    case 200:
    case 204:
        co_return;
    case 400:
    case 409:
        throw JiraLookupException(
            QStringLiteral("That transition isn't available any more — the ticket may have "
                           "moved already. Reopen the prompt to see its current options."));
    case 401:
    case 403:
        throw JiraLookupException(
            QStringLiteral("Jira wouldn't let you move this ticket. Check your connection in Settings."));
    case 404:
        throw JiraLookupException(QStringLiteral("No Jira ticket found for %1.").arg(ticket.key));
    default:
        throw JiraLookupException(
            QStringLiteral("Jira returned %1 moving the ticket. Try again later.").arg(response.status));
    }
}

} // namespace orvel
