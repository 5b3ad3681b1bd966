#include "app/core/context_pack/context_link_status.h"

#include "app/core/github_client/github_pull_request.h"
#include "app/core/jira/jira_ticket_ref.h"

#include <algorithm>

namespace orvel {

namespace {

// Trimmed with its first letter upper-cased; none for blank text.
std::optional<QString> statusText(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    trimmed[0] = trimmed[0].toUpper();
    return trimmed;
}

// Each lookup keeps its service alive and swallows its own failure: one bad link costs only its chip.
QCoro::Task<std::optional<QString>> pullRequestState(std::shared_ptr<GitHubPullRequestLookupService> service,
                                                     GitHubPullRequestRef ref) {
    try {
        const GitHubPullRequest pullRequest = co_await service->fetchPullRequest(std::move(ref));
        co_return statusText(pullRequest.state);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> ticketStatus(std::shared_ptr<JiraTicketLookupService> service,
                                                 QString projectId, JiraTicketRef ticket) {
    try {
        const JiraIssue issue = co_await service->fetch(std::move(projectId), std::move(ticket));
        co_return statusText(issue.status);
    } catch (...) {
        co_return std::nullopt;
    }
}

std::optional<JiraTicketRef> ticketOf(const TaskLink& link) {
    if (auto ticket = JiraTicketRef::parse(link.url)) return ticket;
    return link.externalId ? JiraTicketRef::parse(*link.externalId) : std::nullopt;
}

} // namespace

ContextLinkStatusLoader::ContextLinkStatusLoader(std::shared_ptr<ProjectsDao> projects,
                                                 std::shared_ptr<GitHubPullRequestLookupService> pullRequests,
                                                 std::shared_ptr<JiraTicketLookupService> tickets)
    : projects_(std::move(projects)), pullRequests_(std::move(pullRequests)), tickets_(std::move(tickets)) {}

QCoro::Task<LiveLinkStatuses> ContextLinkStatusLoader::load(std::vector<TaskLink> links,
                                                            std::optional<QString> projectId) const {
    const auto isType = [](ExternalLinkType type) {
        return [type](const TaskLink& link) { return link.type == type; };
    };
    const bool hasGitHub = std::any_of(links.begin(), links.end(), isType(ExternalLinkType::github));
    const bool hasJira = std::any_of(links.begin(), links.end(), isType(ExternalLinkType::jira));
    if (!projectId || (!hasGitHub && !hasJira)) co_return LiveLinkStatuses{};

    // Copies: the loader may go while its answers are still coming.
    const auto pullRequests = pullRequests_;
    const auto tickets = tickets_;
    std::vector<ProjectGithubRepository> repositories;
    if (hasGitHub) {
        const auto projects = projects_;
        repositories = co_await projects->getGithubRepositoriesForProject(*projectId);
    }

    // Every lookup starts here, before the first is awaited, so they run side by side.
    std::vector<std::pair<QString, QCoro::Task<std::optional<QString>>>> lookups;
    for (const TaskLink& link : links) {
        if (link.type == ExternalLinkType::github) {
            if (auto ref = GitHubPullRequestRef::parse(link.url, repositories))
                lookups.emplace_back(link.id, pullRequestState(pullRequests, std::move(*ref)));
        } else if (link.type == ExternalLinkType::jira) {
            if (auto ticket = ticketOf(link))
                lookups.emplace_back(link.id, ticketStatus(tickets, *projectId, std::move(*ticket)));
        }
    }
    LiveLinkStatuses statuses;
    for (auto& [linkId, lookup] : lookups)
        if (std::optional<QString> status = co_await std::move(lookup)) statuses.insert(linkId, *status);
    co_return statuses;
}

} // namespace orvel
