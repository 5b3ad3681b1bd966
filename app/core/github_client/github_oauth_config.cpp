#include "app/core/github_client/github_oauth_config.h"

#include "app/core/github/github_host.h"
#include "app/core/oauth/oauth_client_setting.h"

#include <QRegularExpression>

#ifndef ORVEL_GITHUB_CLIENT_ID
#define ORVEL_GITHUB_CLIENT_ID ""
#endif
#ifndef ORVEL_GITHUB_ENTERPRISE_CLIENT_IDS
#define ORVEL_GITHUB_ENTERPRISE_CLIENT_IDS ""
#endif

namespace orvel {

GitHubOAuthConfig GitHubOAuthConfig::fromEnvironment(const QString& publicClientId,
                                                     const QString& enterpriseList) {
    GitHubOAuthConfig config;
    if (!publicClientId.trimmed().isEmpty())
        config.clientIds.insert(publicGithubHost(), publicClientId.trimmed());
    const QHash<QString, QString> enterprise = parseHostClientIds(enterpriseList);
    for (auto it = enterprise.begin(); it != enterprise.end(); ++it)
        config.clientIds.insert(it.key(), it.value());
    return config;
}

GitHubOAuthConfig GitHubOAuthConfig::fromEnvironment() {
    return fromEnvironment(
        oauthClientSetting("ORVEL_GITHUB_CLIENT_ID", QStringLiteral(ORVEL_GITHUB_CLIENT_ID)),
        oauthClientSetting("ORVEL_GITHUB_ENTERPRISE_CLIENT_IDS",
                           QStringLiteral(ORVEL_GITHUB_ENTERPRISE_CLIENT_IDS)));
}

QHash<QString, QString> GitHubOAuthConfig::parseHostClientIds(const QString& list) {
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QHash<QString, QString> ids;
    for (const QString& piece : list.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals <= 0) continue;
        const QString host = piece.left(equals).trimmed().toLower();
        const QString clientId = piece.mid(equals + 1).trimmed();
        if (host.isEmpty() || clientId.isEmpty()) continue;
        ids.insert(host, clientId);
    }
    return ids;
}

std::optional<QString> GitHubOAuthConfig::clientIdFor(const QString& host) const {
    const QString id = clientIds.value(host.trimmed().toLower()).trimmed();
    if (id.isEmpty()) return std::nullopt;
    return id;
}

QUrl GitHubOAuthConfig::deviceCodeEndpoint(const QString& host, const GitHubEndpoints& endpoints) {
    return endpoints.webUrl(host, QStringLiteral("/login/device/code"));
}

QUrl GitHubOAuthConfig::accessTokenEndpoint(const QString& host, const GitHubEndpoints& endpoints) {
    return endpoints.webUrl(host, QStringLiteral("/login/oauth/access_token"));
}

} // namespace orvel
