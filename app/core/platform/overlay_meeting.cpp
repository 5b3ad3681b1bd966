#include "app/core/platform/overlay_meeting.h"

#include "app/core/meetings/meeting_link.h"

namespace orvel {

using engine::ChannelValue;

namespace {
ChannelValue orNull(const std::optional<QString>& text) {
    return text ? ChannelValue(*text) : ChannelValue();
}
} // namespace

QString OverlayMeeting::key() const {
    // Integer division truncates toward zero, as the key's definition asks.
    return meetingId + QLatin1Char('@') + QString::number(occurrenceStart.toMSecsSinceEpoch() / 1000);
}

std::optional<QString> OverlayMeeting::providerLabel() const {
    if (!meetingLink) return std::nullopt;
    return MeetingLink::providerLabel(*meetingLink);
}

std::optional<QString> OverlayMeeting::rsvpLabel() const {
    if (responseStatus == CalendarResponseStatus::tentative) return QStringLiteral("Maybe");
    if (responseStatus == CalendarResponseStatus::needsAction) return QStringLiteral("No response");
    return std::nullopt;
}

ChannelValue OverlayMeeting::toMap() const {
    return engine::mapOf({
        {QStringLiteral("key"), key()},
        {QStringLiteral("meetingId"), meetingId},
        {QStringLiteral("occurrenceStartMillis"), ChannelValue::integer(occurrenceStart.toMSecsSinceEpoch())},
        {QStringLiteral("title"), title},
        {QStringLiteral("startLabel"), startLabel},
        {QStringLiteral("meetingLink"), orNull(meetingLink)},
        {QStringLiteral("providerLabel"), orNull(providerLabel())},
        {QStringLiteral("projectName"), orNull(projectName)},
        {QStringLiteral("projectColorHex"), orNull(projectColorHex)},
        {QStringLiteral("rsvpLabel"), orNull(rsvpLabel())},
    });
}

} // namespace orvel
