#include "app/core/jira/jira_request.h"

#include "app/core/jira/jira_connection_fields.h"

namespace orvel {

HttpRequest jiraRequest(const JiraCredentials& credentials, QByteArray method, const QString& pathAndQuery) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = QUrl(JiraConnectionFields::normalizeBaseUrl(credentials.baseUrl) + pathAndQuery);
    const QByteArray pair = (credentials.email + u':' + credentials.apiToken).toUtf8();
    request.setHeader("authorization", "Basic " + pair.toBase64());
    request.setHeader("accept", "application/json");
    return request;
}

HttpRequest jiraJsonRequest(const JiraCredentials& credentials, QByteArray method, const QString& path,
                            const QJsonObject& body) {
    HttpRequest json = HttpRequest::json(method, {}, body);
    HttpRequest request = jiraRequest(credentials, std::move(method), path);
    request.body = json.body;
    request.setHeader("content-type", "application/json");
    return request;
}

QString jiraIssuePath(const QString& key, const QString& rest) {
    return QStringLiteral("/rest/api/3/issue/") + QString::fromLatin1(QUrl::toPercentEncoding(key)) + rest;
}

std::optional<QString> jiraSiteRefusal(const JiraCredentials& credentials) {
    const QUrl site(credentials.baseUrl.trimmed());
    if (site.scheme().compare(u"http", Qt::CaseInsensitive) != 0 || isLoopbackHost(site.host()))
        return std::nullopt;
    return QStringLiteral("This project's Jira site address uses http, which would send your API token "
                          "unencrypted. Change it to the https:// address in the project's settings.");
}

QCoro::Task<HttpResponse> sendToJira(std::shared_ptr<HttpClient> http, HttpRequest request) {
    try {
        co_return co_await http->send(std::move(request));
    } catch (const HttpTransportError&) {
    }
    throw JiraLookupException(
        QStringLiteral("Couldn't reach the Jira site. Check your network and try again."));
}

} // namespace orvel
