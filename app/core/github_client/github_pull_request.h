#pragma once

// Pull requests as tasks link to them: a reference the user typed, the pull request GitHub answered with,
// and the task-link record that stores it.

#include "app/core/database/tables/project_github_repositories.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace orvel {

struct GitHubPullRequestRef {
    QString host;
    QString owner;
    QString repo;
    int number = 0;

    // "owner/repo#number": a task link's external id.
    QString externalId() const { return owner + u'/' + repo + u'#' + QString::number(number); }

    // A pull-request link on one of the project's repositories, "owner/repo#12", "owner/repo/pull/12",
    // or "#12" / "12" when the project has exactly one repository; none otherwise.
    static std::optional<GitHubPullRequestRef>
    parse(const QString& text, const std::vector<ProjectGithubRepository>& repositories);
    bool operator==(const GitHubPullRequestRef&) const = default;
};

struct GitHubPullRequest {
    QString host;
    QString owner;
    QString repo;
    int number = 0;
    QString title;
    QString state;
    QString author;
    QString url;

    QString externalId() const { return owner + u'/' + repo + u'#' + QString::number(number); }
    // The external id, a space and the title.
    QString label() const { return externalId() + u' ' + title; }
    GitHubPullRequestRef ref() const { return {host, owner, repo, number}; }

    // From a pull request (or search item) of the REST API, in the repository it came from.
    static GitHubPullRequest fromJson(const QJsonObject& json, const QString& host, const QString& owner,
                                      const QString& repo);
    // The task link's metadata: compact JSON with host, owner, repo, number, title, state, author and url,
    // in that order.
    QString toMetadataJson() const;
    bool operator==(const GitHubPullRequest&) const = default;
};

// What a review search found: the pull requests (host order, then GitHub's order), and a message for
// each host that could not be searched.
struct GitHubReviewRequests {
    std::vector<GitHubPullRequest> pullRequests;
    QHash<QString, QString> errorsByHost;
    bool operator==(const GitHubReviewRequests&) const = default;
};

} // namespace orvel
