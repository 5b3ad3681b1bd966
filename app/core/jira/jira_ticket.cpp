#include "app/core/jira/jira_ticket.h"

#include "app/core/jira/jira_connection_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace orvel {

namespace {

std::optional<QString> trimmedText(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> nameOf(const QJsonObject& fields, const char* field) {
    const QJsonValue object = fields.value(QLatin1String(field));
    return object.isObject() ? trimmedText(object.toObject().value(QLatin1String("name"))) : std::nullopt;
}

// A JSON string literal, escaped.
QString quoted(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString JiraTicketEntryGuidance::exampleKey(const std::optional<QString>& prefix) {
    const QString trimmed = prefix.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("ORV-123") : trimmed + QStringLiteral("-123");
}

JiraTicketEntryGuidance JiraTicketEntryGuidance::forProject(const std::optional<QString>& boardUrl,
                                                            const std::optional<QString>& prefix) {
    const QString key = exampleKey(prefix);
    QString site = JiraConnectionFields::exampleSite();
    if (boardUrl && !boardUrl->trimmed().isEmpty()) {
        const QUrl board(boardUrl->trimmed());
        if (!board.scheme().isEmpty() && !board.host().isEmpty())
            site = board.scheme() + QStringLiteral("://") + board.host();
    }
    const QString link = site + QStringLiteral("/browse/") + key;
    return {key + QStringLiteral(" or ") + link,
            QStringLiteral("Paste a ticket key (") + key + QStringLiteral(") or a Jira link.")};
}

QString jiraBrowseUrl(const QString& baseUrl, const QString& key) {
    return JiraConnectionFields::normalizeBaseUrl(baseUrl) + QStringLiteral("/browse/") + key;
}

JiraIssue jiraIssueFromJson(const QJsonObject& json, const QString& baseUrl) {
    JiraIssue issue;
    issue.key = json.value(QLatin1String("key")).isString()
                    ? json.value(QLatin1String("key")).toString().trimmed()
                    : QString();
    const QJsonObject fields = json.value(QLatin1String("fields")).toObject();
    issue.summary = fields.value(QLatin1String("summary")).isString()
                        ? fields.value(QLatin1String("summary")).toString().trimmed()
                        : QString();
    issue.url = jiraBrowseUrl(baseUrl, issue.key);
    issue.status = nameOf(fields, "status");
    issue.issueType = nameOf(fields, "issuetype");
    issue.priority = nameOf(fields, "priority");
    const QJsonValue assignee = fields.value(QLatin1String("assignee"));
    if (assignee.isObject()) {
        issue.assigneeName = trimmedText(assignee.toObject().value(QLatin1String("displayName")));
        issue.assigneeAccountId = trimmedText(assignee.toObject().value(QLatin1String("accountId")));
    }
    return issue;
}

JiraTransition jiraTransitionFromJson(const QJsonObject& json) {
    JiraTransition transition;
    transition.id = json.value(QLatin1String("id")).toString().trimmed();
    transition.name = json.value(QLatin1String("name")).toString().trimmed();
    const QJsonObject to = json.value(QLatin1String("to")).toObject();
    transition.toStatusName = trimmedText(to.value(QLatin1String("name")));
    const QJsonValue category =
        to.value(QLatin1String("statusCategory")).toObject().value(QLatin1String("key"));
    transition.isDone = category.isString() && category.toString().compare(u"done", Qt::CaseInsensitive) == 0;
    return transition;
}

QString jiraLinkMetadata(const JiraIssue& issue) {
    QStringList members{QStringLiteral("\"key\":") + quoted(issue.key),
                        QStringLiteral("\"summary\":") + quoted(issue.summary),
                        QStringLiteral("\"url\":") + quoted(issue.url)};
    const std::pair<const char*, const std::optional<QString>*> optional[] = {
        {"status", &issue.status},
        {"issueType", &issue.issueType},
        {"priority", &issue.priority},
        {"assignee", &issue.assigneeName},
    };
    for (const auto& [name, value] : optional)
        if (*value) members << u'"' + QLatin1String(name) + QStringLiteral("\":") + quoted(**value);
    return u'{' + members.join(u',') + u'}';
}

} // namespace orvel
