#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

namespace orvel {

// A Jira ticket the user named: its key in upper case and, when it came from a pasted link, the link's
// host (so a link to another Jira site can be refused). Two references are the same ticket when their
// keys are equal.
struct JiraTicketRef {
    QString key;
    std::optional<QString> linkHost;

    // A bare key ("abc-12") or a Jira link (a browse link, or a board link whose "selectedIssue" names
    // the ticket); none when the text holds no key. A link is never read as a bare key.
    static std::optional<JiraTicketRef> parse(const QString& text);
    // Whether the ticket came from a link on another host than the site URL's (hosts compared without
    // case); false for a bare key or a site URL without a host.
    bool isOnSiteOtherThan(const QString& siteUrl) const;

    QString toString() const { return QStringLiteral("JiraTicketRef(") + key + u')'; }
    bool operator==(const JiraTicketRef& other) const { return key == other.key; }
};

inline size_t qHash(const JiraTicketRef& ref, size_t seed = 0) {
    return qHash(ref.key, seed);
}

} // namespace orvel
