#pragma once

// The values of a project's Jira connection, as every feature that talks about Jira sees them.

#include <QString>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace orvel {

// What every request to the site carries: the site URL (no trailing "/"), the account e-mail and the API
// token. Never logged, never shown.
struct JiraCredentials {
    QString baseUrl;
    QString email;
    QString apiToken;
    bool operator==(const JiraCredentials&) const = default;
};

struct JiraUser {
    QString accountId; // never empty
    std::optional<QString> displayName;
    bool operator==(const JiraUser&) const = default;
};

struct JiraIssue {
    QString key;
    QString summary;
    QString url; // the site URL + "/browse/" + key
    std::optional<QString> status;
    std::optional<QString> issueType;
    std::optional<QString> priority;
    std::optional<QString> assigneeName;
    std::optional<QString> assigneeAccountId;

    // The summary, or the key when the summary is empty.
    QString taskTitle() const { return summary.isEmpty() ? key : summary; }
    bool assignedTo(const QString& accountId) const {
        return !accountId.isEmpty() && assigneeAccountId == accountId;
    }
    JiraIssue assignedToUser(const JiraUser& user) const {
        JiraIssue copy = *this;
        copy.assigneeName = user.displayName;
        copy.assigneeAccountId = user.accountId;
        return copy;
    }
    bool operator==(const JiraIssue&) const = default;
};

// A workflow step the ticket can take; `isDone` when it leads to a status of the "done" category.
struct JiraTransition {
    QString id;
    QString name;
    std::optional<QString> toStatusName;
    bool isDone = false;
    bool operator==(const JiraTransition&) const = default;
};

// A ticket offered for import, and whether it is the user's own.
struct JiraPickerIssue {
    JiraIssue issue;
    bool assignedToMe = false;
    bool operator==(const JiraPickerIssue&) const = default;
};

// A project's importable tickets (the user's open ones first) and who the user is on that site.
struct JiraProjectImportData {
    std::vector<JiraPickerIssue> issues;
    std::optional<JiraUser> currentUser;
    static JiraProjectImportData empty() { return {}; }
    bool operator==(const JiraProjectImportData&) const = default;
};

struct JiraVerificationSuccess {
    std::optional<QString> displayName;
    bool operator==(const JiraVerificationSuccess&) const = default;
};
struct JiraVerificationFailure {
    QString message;
    bool operator==(const JiraVerificationFailure&) const = default;
};
using JiraVerificationResult = std::variant<JiraVerificationSuccess, JiraVerificationFailure>;

// A connection that cannot be saved; what() is the sentence for the user.
class JiraConnectionException : public std::runtime_error {
public:
    explicit JiraConnectionException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
    QString toString() const { return QStringLiteral("JiraConnectionException: ") + message_; }

private:
    QString message_;
};

// A lookup, assignment or transition that failed; what() is the sentence for the user.
class JiraLookupException : public std::runtime_error {
public:
    explicit JiraLookupException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
    QString toString() const { return QStringLiteral("JiraLookupException: ") + message_; }

private:
    QString message_;
};

} // namespace orvel
