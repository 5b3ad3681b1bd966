#include "app/core/meetings/google_calendar_url.h"

#include <QStringList>
#include <QUrl>

namespace orvel {

QString googleCalendarUrlForAccount(const QString& webLink, const std::optional<QString>& accountEmail) {
    if (!accountEmail || accountEmail->isEmpty()) return webLink;
    QUrl url(webLink, QUrl::StrictMode);
    if (webLink.isEmpty() || !url.isValid()) return webLink;

    // The query is rebuilt from its encoded parts so that every other parameter stays byte for byte.
    const QString parameter = QStringLiteral("authuser");
    const QString account = parameter + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(*accountEmail));
    QStringList parts;
    bool replaced = false;
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString& part : query.split(u'&', Qt::SkipEmptyParts)) {
        const QString name = QUrl::fromPercentEncoding(part.section(u'=', 0, 0).toUtf8());
        if (name != parameter) {
            parts << part;
        } else if (!replaced) {
            parts << account;
            replaced = true;
        }
    }
    if (!replaced) parts << account;
    url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace orvel
