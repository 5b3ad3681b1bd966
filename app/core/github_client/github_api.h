#pragma once

// Addresses and request headers of the GitHub REST API and of GitHub's web pages. The public service
// answers its API on its own host; an enterprise server answers under "/api/v3" on the server's host.

#include "app/core/network/http_client.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <optional>
#include <utility>
#include <vector>

namespace orvel {

// Where GitHub is reached: the scheme and port of every address, and which web host is the public
// service with its API host. Tests point both branches at a fake server on 127.0.0.1.
struct GitHubEndpoints {
    QString scheme = QStringLiteral("https");
    int port = -1;
    QString publicWebHost = QStringLiteral("github.com");
    QString publicApiHost = QStringLiteral("api.github.com");

    // A web address on the host (lower-cased) with the path.
    QUrl webUrl(const QString& host, const QString& path, const QUrlQuery& query = {}) const;
    bool operator==(const GitHubEndpoints&) const = default;
};

// The API address of the path on the host: the public API host for the public web host, otherwise the
// host with "/api/v3" before the path.
QUrl githubApiUri(const QString& host, const QString& path, const QUrlQuery& query = {},
                  const GitHubEndpoints& endpoints = {});
// Where the user creates a fine-grained token on the host.
QUrl githubCreateFineGrainedTokenUrl(const QString& host, const GitHubEndpoints& endpoints = {});
// Where the user creates a classic token with the "repo" scope, described as Orvel's.
QUrl githubCreateClassicTokenUrl(const QString& host, const GitHubEndpoints& endpoints = {});

// An API request, with the token when there is one (blank tokens send none).
HttpRequest githubApiRequest(QUrl url, const std::optional<QString>& token);
// An OAuth form post of the fields.
HttpRequest githubFormPost(QUrl url, const std::vector<std::pair<QString, QString>>& fields);

} // namespace orvel
