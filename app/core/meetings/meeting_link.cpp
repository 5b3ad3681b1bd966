#include "app/core/meetings/meeting_link.h"

namespace orvel::MeetingLink {

QString providerLabel(const QString& link) {
    const QString lower = link.toLower();
    if (lower.contains(u"meet.google.com")) return QStringLiteral("Google Meet");
    if (lower.contains(u"zoom.us") || lower.contains(u"zoomgov.com")) return QStringLiteral("Zoom");
    if (lower.contains(u"teams.microsoft.com") || lower.contains(u"teams.live.com"))
        return QStringLiteral("Microsoft Teams");
    return QStringLiteral("meeting");
}

} // namespace orvel::MeetingLink
