#pragma once

#include "app/core/github_client/github_api.h"
#include "app/core/github_client/github_oauth_config.h"
#include "app/core/github_client/github_services.h"

#include <memory>

namespace orvel {

class GithubConnectionsDao;
class HttpClient;
class SecureTokenStore;

// Connections per host: the row (login, method, token key) in the database, the token in the secure
// token store. The device flow's waits run on the clock's timers.
class DefaultGitHubConnectionService final : public GitHubConnectionService {
public:
    DefaultGitHubConnectionService(std::shared_ptr<GithubConnectionsDao> connections,
                                   std::shared_ptr<SecureTokenStore> tokens, GitHubOAuthConfig config,
                                   std::shared_ptr<HttpClient> http, GitHubEndpoints endpoints = {});

    bool isDeviceFlowSupported(const QString& host) const override;
    QCoro::Task<GitHubDeviceCode> requestDeviceCode(QString host) override;
    QCoro::Task<GitHubDevicePollResult> pollDeviceAuthorization(QString host, GitHubDeviceCode code) override;
    QCoro::Task<GitHubVerificationSuccess> completeDeviceAuthorization(QString host, GitHubDeviceCode code,
                                                                       GitHubCancelSignal cancel) override;
    QCoro::Task<GitHubVerificationResult> verify(QString host, QString token) override;
    QCoro::Task<void> saveConnection(QString host, std::optional<QString> login, GithubAuthMethod method,
                                     QString token) override;
    QCoro::Task<void> clear(QString host) override;
    QCoro::Task<bool> hasConnection(QString host) override;
    QCoro::Task<std::optional<QString>> loadToken(QString host) override;
    Stream<std::vector<GithubConnection>> watchConnections() const override;

private:
    std::shared_ptr<GithubConnectionsDao> connections_;
    std::shared_ptr<SecureTokenStore> tokens_;
    GitHubOAuthConfig config_;
    std::shared_ptr<HttpClient> http_;
    GitHubEndpoints endpoints_;
};

} // namespace orvel
