#pragma once

// What the app asks of GitHub: connecting hosts, reading pull requests, searching review requests and
// commenting. Every failure the user should read carries one sentence, shown unchanged.
//
// Arguments are taken by value: a call may outlive the caller's variables. Keep the service alive (hold
// its shared pointer) until the call completes.

#include "app/core/async/stream.h"
#include "app/core/database/tables/github_connections.h"
#include "app/core/github_client/github_pull_request.h"
#include "app/core/github_client/github_types.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class GitHubConnectionService {
public:
    virtual ~GitHubConnectionService() = default;

    // Whether the host signs in with the device flow (the build has an OAuth app for it).
    virtual bool isDeviceFlowSupported(const QString& host) const = 0;
    // Throws GitHubConnectionException.
    virtual QCoro::Task<GitHubDeviceCode> requestDeviceCode(QString host) = 0;
    // Asks once whether the user has finished; protocol answers are results, never exceptions. A pending
    // answer carries the code's interval (5 seconds more after "slow_down").
    virtual QCoro::Task<GitHubDevicePollResult> pollDeviceAuthorization(QString host,
                                                                        GitHubDeviceCode code) = 0;
    // Polls until the user finishes, the code expires or `cancel` fires, then verifies and saves the token.
    // Throws GitHubConnectionException.
    virtual QCoro::Task<GitHubVerificationSuccess>
    completeDeviceAuthorization(QString host, GitHubDeviceCode code, GitHubCancelSignal cancel) = 0;
    // Asks the host whose token it is. Never throws.
    virtual QCoro::Task<GitHubVerificationResult> verify(QString host, QString token) = 0;
    // Stores the token in the secure token store and the connection row. Throws GitHubConnectionException
    // for a blank token.
    virtual QCoro::Task<void> saveConnection(QString host, std::optional<QString> login,
                                             GithubAuthMethod method, QString token) = 0;
    // Forgets the host's token on this computer and its connection row.
    virtual QCoro::Task<void> clear(QString host) = 0;
    virtual QCoro::Task<bool> hasConnection(QString host) = 0;
    // The host's stored token, or none.
    virtual QCoro::Task<std::optional<QString>> loadToken(QString host) = 0;
    // Oldest first.
    virtual Stream<std::vector<GithubConnection>> watchConnections() const = 0;

    // The secure-store key of a host's token.
    static QString tokenRefFor(const QString& host) {
        return QStringLiteral("github_api_token_") + host.trimmed().toLower();
    }
};

class GitHubPullRequestLookupService {
public:
    virtual ~GitHubPullRequestLookupService() = default;

    // Throws GitHubPullRequestLookupException.
    virtual QCoro::Task<GitHubPullRequest> fetchPullRequest(GitHubPullRequestRef ref) = 0;
    // The open pull requests (up to 100 each) of the repositories, in their order. Any failure fails the
    // whole call with GitHubPullRequestLookupException.
    virtual QCoro::Task<std::vector<GitHubPullRequest>>
    listOpenPullRequests(std::vector<ProjectGithubRepository> repositories) = 0;
};

class GitHubReviewRequestService {
public:
    virtual ~GitHubReviewRequestService() = default;

    // The open pull requests waiting for the user's review on each host. A host that fails adds its
    // message to errorsByHost; the call itself never throws for one host.
    virtual QCoro::Task<GitHubReviewRequests> listReviewRequests(QStringList hosts) = 0;
};

class GitHubCommentService {
public:
    virtual ~GitHubCommentService() = default;

    // Throws GitHubCommentException.
    virtual QCoro::Task<void> commentOnPullRequest(GitHubPullRequestRef ref, QString body) = 0;
};

} // namespace orvel
