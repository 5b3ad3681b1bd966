#include "app/core/jira/jira_ticket_ref.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace orvel {

namespace {

const QRegularExpression& wholeKey() {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]+-\\d+$"));
    return pattern;
}

const QRegularExpression& keyAnywhere() {
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]+-\\d+"));
    return pattern;
}

bool isWholeKey(const QString& text) {
    return wholeKey().match(text).hasMatch();
}

std::optional<QString> keyInLink(const QUrl& url) {
    const QString selected =
        QUrlQuery(url).queryItemValue(QStringLiteral("selectedIssue"), QUrl::FullyDecoded);
    if (isWholeKey(selected)) return selected;
    const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/');
    for (auto it = segments.crbegin(); it != segments.crend(); ++it)
        if (isWholeKey(*it)) return *it;
    return std::nullopt;
}

} // namespace

std::optional<JiraTicketRef> JiraTicketRef::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;

    const QUrl url(trimmed);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
        if (!keyAnywhere().match(trimmed).hasMatch()) return std::nullopt;
        const std::optional<QString> key = keyInLink(url);
        if (!key) return std::nullopt;
        return JiraTicketRef{key->toUpper(), url.host()};
    }
    if (!isWholeKey(trimmed)) return std::nullopt;
    return JiraTicketRef{trimmed.toUpper(), std::nullopt};
}

bool JiraTicketRef::isOnSiteOtherThan(const QString& siteUrl) const {
    if (!linkHost || linkHost->isEmpty()) return false;
    const QString siteHost = QUrl(siteUrl.trimmed()).host();
    if (siteHost.isEmpty()) return false;
    return linkHost->compare(siteHost, Qt::CaseInsensitive) != 0;
}

} // namespace orvel
