#include "app/core/platform/overlay_meeting.h"

#include "app/core/meetings/attendance.h"
#include "app/core/meetings/meeting_link.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/time/local_day.h"

#include <QLocale>

namespace orvel {

using engine::ChannelValue;

namespace {
ChannelValue orNull(const std::optional<QString>& text) {
    return text ? ChannelValue(*text) : ChannelValue();
}
} // namespace

QString OverlayMeeting::key() const {
    return attendanceOccurrenceKey(meetingId, occurrenceStart);
}

QString OverlayMeeting::occurrenceIdentity() const {
    if (!iCalUid || iCalUid->isEmpty()) return key();
    return QStringLiteral("uid:") + iCalSeriesUid(*iCalUid) + u'@' +
           QString::number(utcEpochSeconds(occurrenceStart));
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

OverlayMeeting overlayMeetingFrom(const Meeting& meeting, const std::optional<Project>& project) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    OverlayMeeting card;
    card.meetingId = meeting.id;
    card.occurrenceStart = meeting.startTime;
    card.end = meeting.endTime;
    card.title = meeting.title;
    card.startLabel = english.toString(localTimeOfDay(meeting.startTime), QStringLiteral("h:mm AP"));
    card.isRecurring = meeting.recurrence.has_value();
    card.iCalUid = meeting.iCalUid;
    card.meetingLink = meeting.meetingLink;
    if (project) {
        card.projectName = project->name;
        card.projectColorHex = project->color;
    }
    card.responseStatus = meeting.responseStatus;
    return card;
}

} // namespace orvel
