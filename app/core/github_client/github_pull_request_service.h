#pragma once

#include "app/core/github_client/github_api.h"
#include "app/core/github_client/github_services.h"

#include <memory>

namespace orvel {

class HttpClient;

// Pull requests read with the host's token when there is one, anonymously otherwise (public repositories).
class DefaultGitHubPullRequestLookupService final : public GitHubPullRequestLookupService {
public:
    DefaultGitHubPullRequestLookupService(std::shared_ptr<GitHubConnectionService> connections,
                                          std::shared_ptr<HttpClient> http, GitHubEndpoints endpoints = {});

    QCoro::Task<GitHubPullRequest> fetchPullRequest(GitHubPullRequestRef ref) override;
    QCoro::Task<std::vector<GitHubPullRequest>>
    listOpenPullRequests(std::vector<ProjectGithubRepository> repositories) override;

private:
    QCoro::Task<std::vector<GitHubPullRequest>> get(QString host, QString owner, QString repo, QString path,
                                                    QUrlQuery query);

    std::shared_ptr<GitHubConnectionService> connections_;
    std::shared_ptr<HttpClient> http_;
    GitHubEndpoints endpoints_;
};

// Searches each host for open pull requests that ask for the user's review; needs the host's token.
class DefaultGitHubReviewRequestService final : public GitHubReviewRequestService {
public:
    DefaultGitHubReviewRequestService(std::shared_ptr<GitHubConnectionService> connections,
                                      std::shared_ptr<HttpClient> http, GitHubEndpoints endpoints = {});

    QCoro::Task<GitHubReviewRequests> listReviewRequests(QStringList hosts) override;

private:
    // The host's pull requests, or the message that stands for them.
    QCoro::Task<std::variant<std::vector<GitHubPullRequest>, QString>> search(QString host);

    std::shared_ptr<GitHubConnectionService> connections_;
    std::shared_ptr<HttpClient> http_;
    GitHubEndpoints endpoints_;
};

// Posts comments on pull requests with the host's token.
class DefaultGitHubCommentService final : public GitHubCommentService {
public:
    DefaultGitHubCommentService(std::shared_ptr<GitHubConnectionService> connections,
                                std::shared_ptr<HttpClient> http, GitHubEndpoints endpoints = {});

    QCoro::Task<void> commentOnPullRequest(GitHubPullRequestRef ref, QString body) override;

private:
    std::shared_ptr<GitHubConnectionService> connections_;
    std::shared_ptr<HttpClient> http_;
    GitHubEndpoints endpoints_;
};

} // namespace orvel
