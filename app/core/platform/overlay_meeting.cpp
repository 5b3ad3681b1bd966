#include "app/core/platform/overlay_meeting.h"

#include "app/core/meetings/attendance.h"
#include "app/core/meetings/meeting_link.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/time/local_day.h"

#include <QLocale>

namespace orvel {

using engine::ChannelValue;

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

protocol::join_overlay::Card OverlayMeeting::toCard() const {
    return {key(),           meetingId,   occurrenceStart.toMSecsSinceEpoch(),
            title,           startLabel,  meetingLink,
            providerLabel(), projectName, projectColorHex,
            rsvpLabel()};
}

ChannelValue OverlayMeeting::toMap() const {
    return protocol::join_overlay::encodeCard(toCard());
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
