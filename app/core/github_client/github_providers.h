#pragma once

#include "app/core/database/daos/github_connections_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/github_client/github_connection_service.h"
#include "app/core/github_client/github_pull_request_service.h"
#include "app/core/network/http_client.h"
#include "app/core/storage/secure_token_store.h"

#include <QDesktopServices>
#include <QUrl>
#include <functional>
#include <memory>

namespace orvel {

// Where GitHub is reached (tests point it at a fake on 127.0.0.1).
inline const Provider<GitHubEndpoints> githubEndpointsProvider{"githubEndpointsProvider",
                                                               [](Ref&) { return GitHubEndpoints{}; }};

// The OAuth apps of this build.
inline const Provider<GitHubOAuthConfig> githubOAuthConfigProvider{
    "githubOAuthConfigProvider", [](Ref&) { return GitHubOAuthConfig::fromEnvironment(); }};

inline const Provider<std::shared_ptr<GitHubConnectionService>> githubConnectionServiceProvider{
    "githubConnectionServiceProvider", [](Ref& ref) -> std::shared_ptr<GitHubConnectionService> {
        return std::make_shared<DefaultGitHubConnectionService>(
            ref.watch(githubConnectionsDaoProvider), ref.watch(tokenStoreProvider),
            ref.watch(githubOAuthConfigProvider), ref.watch(httpClientProvider),
            ref.watch(githubEndpointsProvider));
    }};

inline const Provider<std::shared_ptr<GitHubPullRequestLookupService>> githubPullRequestLookupServiceProvider{
    "githubPullRequestLookupServiceProvider",
    [](Ref& ref) -> std::shared_ptr<GitHubPullRequestLookupService> {
        return std::make_shared<DefaultGitHubPullRequestLookupService>(
            ref.watch(githubConnectionServiceProvider), ref.watch(httpClientProvider),
            ref.watch(githubEndpointsProvider));
    }};

inline const Provider<std::shared_ptr<GitHubReviewRequestService>> githubReviewRequestServiceProvider{
    "githubReviewRequestServiceProvider", [](Ref& ref) -> std::shared_ptr<GitHubReviewRequestService> {
        return std::make_shared<DefaultGitHubReviewRequestService>(ref.watch(githubConnectionServiceProvider),
                                                                   ref.watch(httpClientProvider),
                                                                   ref.watch(githubEndpointsProvider));
    }};

inline const Provider<std::shared_ptr<GitHubCommentService>> githubCommentServiceProvider{
    "githubCommentServiceProvider", [](Ref& ref) -> std::shared_ptr<GitHubCommentService> {
        return std::make_shared<DefaultGitHubCommentService>(ref.watch(githubConnectionServiceProvider),
                                                             ref.watch(httpClientProvider),
                                                             ref.watch(githubEndpointsProvider));
    }};

// The stored GitHub connections, oldest first; the settings sheet shows their number.
inline const StreamProvider<std::vector<GithubConnection>> githubConnectionsProvider{
    "githubConnectionsProvider",
    [](Ref& ref) { return ref.watch(githubConnectionServiceProvider)->watchConnections(); }};

// Opens a web address in the external browser; false when it could not.
using ExternalUrlOpener = std::function<bool(const QUrl&)>;
inline const Provider<ExternalUrlOpener> githubUrlOpenerProvider{
    "githubUrlOpenerProvider", [](Ref&) { return ExternalUrlOpener(&QDesktopServices::openUrl); }};

// Opens only http and https addresses: what GitHub answers must not start anything else.
inline bool openWebUrl(const ExternalUrlOpener& opener, const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() && opener && opener(url);
}

} // namespace orvel
