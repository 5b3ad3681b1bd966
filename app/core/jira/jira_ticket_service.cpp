#include "app/core/jira/jira_ticket_service.h"

#include "app/core/jira/jira_request.h"
#include "app/core/jira/jira_ticket.h"
#include "app/core/network/http_client.h"

#include <QJsonArray>
#include <QSet>

namespace orvel {

namespace {

const QString issueFields = QStringLiteral("summary,status,issuetype,priority,assignee");

JiraLookupException unexpectedResponse() {
    return JiraLookupException(QStringLiteral("Jira returned an unexpected response. Check the site URL."));
}

// What a failed read of tickets says, by status.
JiraLookupException readFailure(int status, const QString& key) {
    if (status == 401 || status == 403)
        return JiraLookupException(
            QStringLiteral("Jira rejected the request. Check your connection in Settings."));
    if (status == 404 && !key.isEmpty())
        return JiraLookupException(QStringLiteral("No Jira ticket found for %1.").arg(key));
    return JiraLookupException(QStringLiteral("Jira returned %1. Try again later.").arg(status));
}

QString percentEncoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QString sanitizeJiraProjectKey(const QString& key) {
    QString out;
    for (const QChar c : key.trimmed().toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_') out += c;
    return out;
}

QString jiraToDoJql(const QString& projectKey) {
    return QStringLiteral("project = \"%1\" AND statusCategory = \"To Do\" ORDER BY updated DESC")
        .arg(projectKey);
}

QString jiraMyOpenJql(const QString& projectKey) {
    return QStringLiteral("project = \"%1\" AND assignee = currentUser() AND statusCategory != \"Done\" "
                          "ORDER BY updated DESC")
        .arg(projectKey);
}

DefaultJiraTicketLookupService::DefaultJiraTicketLookupService(
    std::shared_ptr<JiraConnectionService> connection, std::shared_ptr<HttpClient> http)
    : connection_(std::move(connection)), http_(std::move(http)) {}

QCoro::Task<JiraCredentials> DefaultJiraTicketLookupService::requireCredentials(QString projectId) const {
    std::optional<JiraCredentials> credentials = co_await connection_->loadCredentials(projectId);
    if (!credentials)
        throw JiraLookupException(
            QStringLiteral("Connect this project to Jira in its settings before importing tickets."));
    if (const auto refusal = jiraSiteRefusal(*credentials)) throw JiraLookupException(*refusal);
    co_return std::move(*credentials);
}

QCoro::Task<JiraIssue> DefaultJiraTicketLookupService::fetch(QString projectId, JiraTicketRef ticket) {
    const JiraCredentials credentials = co_await requireCredentials(projectId);
    if (ticket.isOnSiteOtherThan(credentials.baseUrl))
        throw JiraLookupException(
            QStringLiteral("That link is on a different Jira site than the one you've "
                           "connected. Paste just the key, or a link from your connected "
                           "site."));
    HttpRequest request =
        jiraRequest(credentials, "GET", jiraIssuePath(ticket.key, QStringLiteral("?fields=") + issueFields));
    const HttpResponse response = co_await sendToJira(http_, std::move(request));
    if (response.status != 200) throw readFailure(response.status, ticket.key);
    const std::optional<QJsonValue> body = response.json();
    if (!body || !body->isObject()) throw unexpectedResponse();
    co_return jiraIssueFromJson(body->toObject(), credentials.baseUrl);
}

QCoro::Task<std::optional<JiraUser>>
DefaultJiraTicketLookupService::myself(JiraCredentials credentials) const {
    HttpRequest request = jiraRequest(credentials, "GET", QStringLiteral("/rest/api/3/myself"));
    try {
        const HttpResponse response = co_await http_->send(std::move(request));
        if (response.status != 200) co_return std::nullopt;
        const QJsonObject body = response.json().value_or(QJsonValue()).toObject();
        const QJsonValue accountId = body.value(QLatin1String("accountId"));
        if (!accountId.isString() || accountId.toString().isEmpty()) co_return std::nullopt;
        const QJsonValue name = body.value(QLatin1String("displayName"));
        const QString displayName = name.isString() ? name.toString().trimmed() : QString();
        co_return JiraUser{accountId.toString(),
                           displayName.isEmpty() ? std::nullopt : std::optional<QString>(displayName)};
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::vector<JiraIssue>> DefaultJiraTicketLookupService::search(JiraCredentials credentials,
                                                                           QString jql) const {
    const QString path = QStringLiteral("/rest/api/3/search/jql?jql=") + percentEncoded(jql) +
                         QStringLiteral("&fields=") + percentEncoded(issueFields) +
                         QStringLiteral("&maxResults=50");
    HttpRequest request = jiraRequest(credentials, "GET", path);
    const HttpResponse response = co_await sendToJira(http_, std::move(request));
    if (response.status != 200) throw readFailure(response.status, {});
    const std::optional<QJsonValue> body = response.json();
    if (!body) throw unexpectedResponse();
    std::vector<JiraIssue> issues;
    const QJsonValue list = body->toObject().value(QLatin1String("issues"));
    for (const QJsonValue& element : list.toArray())
        if (element.isObject()) issues.push_back(jiraIssueFromJson(element.toObject(), credentials.baseUrl));
    co_return issues;
}

QCoro::Task<JiraProjectImportData> DefaultJiraTicketLookupService::loadProjectImportData(QString projectId,
                                                                                         QString projectKey) {
    const QString key = sanitizeJiraProjectKey(projectKey);
    if (key.isEmpty()) co_return JiraProjectImportData::empty();
    const JiraCredentials credentials = co_await requireCredentials(projectId);
    const std::optional<JiraUser> user = co_await myself(credentials);

    std::vector<JiraIssue> mine;
    std::vector<JiraIssue> toDo;
    if (user) {
        // Both searches at once.
        auto toDoSearch = search(credentials, jiraToDoJql(key));
        auto mySearch = search(credentials, jiraMyOpenJql(key));
        toDo = co_await std::move(toDoSearch);
        mine = co_await std::move(mySearch);
    } else {
        toDo = co_await search(credentials, jiraToDoJql(key));
    }

    JiraProjectImportData data;
    data.currentUser = user;
    QSet<QString> listed;
    for (const JiraIssue& issue : mine)
        if (!listed.contains(issue.key)) {
            listed.insert(issue.key);
            data.issues.push_back({issue, true});
        }
    for (const JiraIssue& issue : toDo)
        if (user && issue.assignedTo(user->accountId) && !listed.contains(issue.key)) {
            listed.insert(issue.key);
            data.issues.push_back({issue, true});
        }
    for (const JiraIssue& issue : toDo)
        if (!listed.contains(issue.key)) {
            listed.insert(issue.key);
            data.issues.push_back({issue, false});
        }
    co_return data;
}

QCoro::Task<void> DefaultJiraTicketLookupService::assignIssue(QString projectId, QString issueKey,
                                                              QString accountId) {
    const JiraCredentials credentials = co_await requireCredentials(projectId);
    HttpRequest request =
        jiraJsonRequest(credentials, "PUT", jiraIssuePath(issueKey, QStringLiteral("/assignee")),
                        QJsonObject{{QStringLiteral("accountId"), accountId}});
    const HttpResponse response = co_await sendToJira(http_, std::move(request));
    if (response.status == 200 || response.status == 204) co_return;
    if (response.status == 401 || response.status == 403)
        throw JiraLookupException(
            QStringLiteral("Jira wouldn't let you reassign this ticket. Check your connection in Settings."));
    if (response.status == 404)
        throw JiraLookupException(QStringLiteral("No Jira ticket found for %1.").arg(issueKey));
    throw JiraLookupException(
        QStringLiteral("Jira returned %1 reassigning the ticket. Try again later.").arg(response.status));
}

} // namespace orvel
