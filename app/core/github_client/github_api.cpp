#include "app/core/github_client/github_api.h"

namespace orvel {

QUrl GitHubEndpoints::webUrl(const QString& host, const QString& path, const QUrlQuery& query) const {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host.trimmed().toLower());
    if (port > 0) url.setPort(port);
    url.setPath(path);
    if (!query.isEmpty()) url.setQuery(query);
    return url;
}

QUrl githubApiUri(const QString& host, const QString& path, const QUrlQuery& query,
                  const GitHubEndpoints& endpoints) {
    const QString lower = host.trimmed().toLower();
    if (lower == endpoints.publicWebHost.toLower())
        return endpoints.webUrl(endpoints.publicApiHost, path, query);
    return endpoints.webUrl(lower, QStringLiteral("/api/v3") + path, query);
}

QUrl githubCreateFineGrainedTokenUrl(const QString& host, const GitHubEndpoints& endpoints) {
    return endpoints.webUrl(host, QStringLiteral("/settings/personal-access-tokens/new"));
}

QUrl githubCreateClassicTokenUrl(const QString& host, const GitHubEndpoints& endpoints) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("scopes"), QStringLiteral("repo"));
    query.addQueryItem(QStringLiteral("description"), QStringLiteral("Orvel"));
    return endpoints.webUrl(host, QStringLiteral("/settings/tokens/new"), query);
}

HttpRequest githubApiRequest(QUrl url, const std::optional<QString>& token) {
    HttpRequest request = HttpRequest::get(std::move(url));
    request.setHeader("accept", "application/vnd.github+json");
    request.setHeader("user-agent", "Orvel");
    if (token && !token->trimmed().isEmpty())
        request.setHeader("authorization", "Bearer " + token->trimmed().toUtf8());
    return request;
}

HttpRequest githubFormPost(QUrl url, const std::vector<std::pair<QString, QString>>& fields) {
    QUrlQuery form;
    for (const auto& [name, value] : fields)
        form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                          QString::fromLatin1(QUrl::toPercentEncoding(value)));
    HttpRequest request = HttpRequest::withBody(
        "POST", std::move(url), form.query(QUrl::FullyEncoded).toUtf8(), "application/x-www-form-urlencoded");
    request.setHeader("accept", "application/json");
    request.setHeader("user-agent", "Orvel");
    return request;
}

} // namespace orvel
