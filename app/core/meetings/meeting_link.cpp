#include "app/core/meetings/meeting_link.h"

#include <QRegularExpression>
#include <QUrl>
#include <array>

namespace orvel::MeetingLink {

namespace {

// The services' public hosts. Zoom also serves company subdomains of both of its domains.
const QString meetHost = QStringLiteral("meet.google.com");
const QString zoomDomain = QStringLiteral("zoom.us");
const QString zoomGovernmentDomain = QStringLiteral("zoomgov.com");
const QString teamsBusinessHost = QStringLiteral("teams.microsoft.com");
const QString teamsConsumerHost = QStringLiteral("teams.live.com");

QRegularExpression linkOn(const QString& host) {
    return QRegularExpression(QStringLiteral("https://") + host + QStringLiteral("/[^\\s<>\"']+"),
                              QRegularExpression::CaseInsensitiveOption);
}

// In order of preference when two links start at the same place.
const std::array<QRegularExpression, 4>& patterns() {
    static const std::array<QRegularExpression, 4> list{
        linkOn(QRegularExpression::escape(meetHost)),
        linkOn(QStringLiteral("(?:[a-z0-9-]+\\.)*(?:%1|%2)")
                   .arg(QRegularExpression::escape(zoomDomain),
                        QRegularExpression::escape(zoomGovernmentDomain))),
        linkOn(QRegularExpression::escape(teamsBusinessHost)),
        linkOn(QRegularExpression::escape(teamsConsumerHost)),
    };
    return list;
}

// A link taken as it is from structured event data: only a web address counts.
std::optional<QString> webLink(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

std::optional<QString> fromEvent(const std::optional<QString>& description,
                                 const std::optional<QString>& hangoutLink,
                                 const std::optional<QString>& location,
                                 const std::optional<QString>& videoEntryPoint) {
    if (auto link = webLink(videoEntryPoint)) return link;
    if (auto link = webLink(hangoutLink)) return link;
    if (location)
        if (auto link = fromText(*location)) return link;
    if (description)
        if (auto link = fromText(*description)) return link;
    return std::nullopt;
}

std::optional<QString> fromText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    std::optional<QRegularExpressionMatch> earliest;
    for (const QRegularExpression& pattern : patterns()) {
        const QRegularExpressionMatch match = pattern.match(text);
        // Strictly earlier only: on a tie the pattern listed first keeps it.
        if (match.hasMatch() && (!earliest || match.capturedStart() < earliest->capturedStart()))
            earliest = match;
    }
    if (!earliest) return std::nullopt;
    QString link = earliest->captured();
    static const QString trailing = QStringLiteral(".,;:!)]}>");
    while (!link.isEmpty() && trailing.contains(link.back()))
        link.chop(1);
    return link;
}

QString providerLabel(const QString& link) {
    const QString lower = link.toLower();
    if (lower.contains(meetHost)) return QStringLiteral("Google Meet");
    if (lower.contains(zoomDomain) || lower.contains(zoomGovernmentDomain)) return QStringLiteral("Zoom");
    if (lower.contains(teamsBusinessHost) || lower.contains(teamsConsumerHost))
        return QStringLiteral("Microsoft Teams");
    return QStringLiteral("meeting");
}

} // namespace orvel::MeetingLink
