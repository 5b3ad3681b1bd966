#include "app/core/meetings/day_marker.h"

#include "app/core/theme/icons.h"

namespace orvel {

std::optional<DayMarker> DayMarker::fromMeeting(const Meeting& meeting) {
    if (meeting.eventType != MeetingEventType::workingLocation &&
        meeting.eventType != MeetingEventType::outOfOffice)
        return std::nullopt;
    return DayMarker{meeting.eventType, meeting.title, meeting.location, meeting.id};
}

QString DayMarker::icon() const {
    switch (eventType) {
    case MeetingEventType::workingLocation:
        if (subtype == u"homeOffice") return Icons::workingFromHome();
        if (subtype == u"customLocation") return Icons::workingElsewhere();
        return Icons::workingFromOffice();
    case MeetingEventType::outOfOffice:
        return Icons::outOfOffice();
    default:
        return Icons::dayEvent();
    }
}

bool DayMarker::mirrorsInRightToLeft() const {
    return eventType != MeetingEventType::workingLocation && eventType != MeetingEventType::outOfOffice;
}

} // namespace orvel
