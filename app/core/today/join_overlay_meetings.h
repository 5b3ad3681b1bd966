#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/meetings/attendance.h"
#include "app/core/platform/overlay_meeting.h"
#include "app/core/state/provider.h"

#include <QList>
#include <vector>

namespace orvel {

// Today's meetings that get a join-overlay card, sorted by start: one card per real meeting however many
// calendars it is on; never an all-day event, a block that is not a meeting (focus time, out of office,
// working location, birthdays) or a declined invitation; and, when the user asked to skip meetings they
// are not attending, none for a "maybe" or a "not attending".
QList<OverlayMeeting> joinOverlayCards(const std::vector<MeetingWithProject>& standalone,
                                       const std::vector<MeetingWithProject>& occurrences,
                                       const OccurrenceAttendanceMap& attendance, bool skipNotAttending);

// Today's eligible cards, live; inputs still loading count as empty.
extern const Provider<QList<OverlayMeeting>> joinOverlayMeetingsProvider;

} // namespace orvel
