#include "app/core/jira/jira_connection_fields.h"

#include "app/core/network/http_client.h"

#include <QUrl>

namespace orvel {

QString JiraConnectionFields::exampleSite() {
    return QStringLiteral("https://your-team.atlassian.net");
}

QString JiraConnectionFields::normalizeBaseUrl(const QString& text) {
    QString url = text.trimmed();
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

std::optional<QString> JiraConnectionFields::validateBaseUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Enter your Jira site URL.");
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return QStringLiteral("Enter a full URL, e.g. %1.").arg(exampleSite());
    if (scheme == u"http" && !isLoopbackHost(url.host()))
        return QStringLiteral("Use the site's https:// address: over http your email and API token would "
                              "travel unencrypted.");
    return std::nullopt;
}

std::optional<QString> JiraConnectionFields::validateEmail(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Enter the account email.");
    const qsizetype at = trimmed.indexOf(u'@');
    const bool valid = at > 0 && at < trimmed.size() - 1 && trimmed.indexOf(u'@', at + 1) < 0 &&
                       std::none_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); });
    if (!valid) return QStringLiteral("Enter a valid email address.");
    return std::nullopt;
}

std::optional<QString> JiraConnectionFields::validateApiToken(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Enter your Jira API token.");
    return std::nullopt;
}

} // namespace orvel
