#pragma once

// Jira tickets as the feature reads and stores them: the issue and transition JSON of the REST API, the
// metadata of a task's Jira link, and the hint that says what may be pasted.

#include "app/core/jira/jira_types.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace orvel {

// The example and the sentence under the ticket field of a project.
struct JiraTicketEntryGuidance {
    QString example; // the example key, " or ", the example link
    QString message; // "Paste a ticket key (<key>) or a Jira link."

    // The example key is the prefix (the Jira project key) + "-123", "ORV-123" without one; the link is on
    // the board's site when its URL has a scheme and a host, else on the placeholder site.
    static JiraTicketEntryGuidance forProject(const std::optional<QString>& boardUrl,
                                              const std::optional<QString>& prefix);
    static QString exampleKey(const std::optional<QString>& prefix);
    bool operator==(const JiraTicketEntryGuidance&) const = default;
};

// An issue of the REST API ("key", "fields"); anything missing or of another type is left out.
JiraIssue jiraIssueFromJson(const QJsonObject& json, const QString& baseUrl);
// A transition of the REST API ("id", "name", "to").
JiraTransition jiraTransitionFromJson(const QJsonObject& json);
// The site URL + "/browse/" + key.
QString jiraBrowseUrl(const QString& baseUrl, const QString& key);

// The metadata of a task's Jira link: compact JSON with "key", "summary", "url", then "status",
// "issueType", "priority" and "assignee" when known, in that order.
QString jiraLinkMetadata(const JiraIssue& issue);

} // namespace orvel
