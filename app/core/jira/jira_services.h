#pragma once

// What the rest of the app asks of a project's Jira connection. The implementations talk to Jira Cloud
// (REST API v3); every failure the user should read is a JiraConnectionException or JiraLookupException
// whose message is shown unchanged.
//
// Arguments are taken by value: a call may outlive the caller's variables. Keep the service alive (hold
// its shared pointer) until the call completes.

#include "app/core/jira/jira_ticket_ref.h"
#include "app/core/jira/jira_types.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class JiraConnectionService {
public:
    virtual ~JiraConnectionService() = default;

    // Validates (URL, e-mail, token; the first message is thrown as JiraConnectionException), stores the
    // token in the secure token store and the site URL, e-mail and token reference on the project.
    virtual QCoro::Task<void> save(QString projectId, QString siteUrl, QString email, QString apiToken) = 0;
    // Forgets the token and the project's connection.
    virtual QCoro::Task<void> clear(QString projectId) = 0;
    // Asks the site who the credentials belong to. Never throws.
    virtual QCoro::Task<JiraVerificationResult> verify(JiraCredentials credentials) = 0;
    // The project's stored connection with its token, or none when any part is missing.
    virtual QCoro::Task<std::optional<JiraCredentials>> loadCredentials(QString projectId) = 0;

    // The secure-store key of a project's API token.
    static QString tokenRefFor(const QString& projectId) {
        return QStringLiteral("jira_api_token_") + projectId;
    }
};

class JiraTicketLookupService {
public:
    virtual ~JiraTicketLookupService() = default;

    virtual QCoro::Task<JiraIssue> fetch(QString projectId, JiraTicketRef ticket) = 0;
    // The tickets of the Jira project (its key) that can be imported, the user's own first.
    virtual QCoro::Task<JiraProjectImportData> loadProjectImportData(QString projectId,
                                                                     QString projectKey) = 0;
    virtual QCoro::Task<void> assignIssue(QString projectId, QString issueKey, QString accountId) = 0;
};

class JiraTransitionService {
public:
    virtual ~JiraTransitionService() = default;

    virtual QCoro::Task<std::vector<JiraTransition>> availableTransitions(QString projectId,
                                                                          JiraTicketRef ticket) = 0;
    virtual QCoro::Task<void> transition(QString projectId, JiraTicketRef ticket, QString transitionId) = 0;
};

} // namespace orvel
