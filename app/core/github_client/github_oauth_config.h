#pragma once

#include "app/core/github_client/github_api.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

namespace orvel {

// The OAuth apps the device flow signs in with, by host (lower case). Fixed for the run.
struct GitHubOAuthConfig {
    QHash<QString, QString> clientIds;
    QString scopes = QStringLiteral("repo read:user");

    // From two values: the public host's client id (used when not blank) and the enterprise list, whose
    // entries win for the same host.
    static GitHubOAuthConfig fromEnvironment(const QString& publicClientId, const QString& enterpriseList);
    // The build settings ORVEL_GITHUB_CLIENT_ID and ORVEL_GITHUB_ENTERPRISE_CLIENT_IDS, each replaced by
    // the environment variable of the same name when that is set (oauth_client_setting.h).
    static GitHubOAuthConfig fromEnvironment();

    // "host=client-id" entries separated by whitespace, commas or semicolons; malformed entries are
    // skipped and later entries win.
    static QHash<QString, QString> parseHostClientIds(const QString& list);

    // The trimmed client id of the host, or none when it has none.
    std::optional<QString> clientIdFor(const QString& host) const;
    bool supportsHost(const QString& host) const { return clientIdFor(host).has_value(); }

    // On the host's web host, also for the public service.
    static QUrl deviceCodeEndpoint(const QString& host, const GitHubEndpoints& endpoints = {});
    static QUrl accessTokenEndpoint(const QString& host, const GitHubEndpoints& endpoints = {});
};

} // namespace orvel
