#pragma once

#include "app/core/database/tables/meetings.h"
#include "app/core/meetings/google_calendar_event.h"

#include <QString>

// How a Google event becomes the mirrored row of the meetings table. Only the columns Google owns are
// present in the companion; the user's own columns (project, note, attendance intent, status, actual
// contribution) are never written, so they survive every sync.
namespace orvel::GoogleEventMapper {

// A single event or a series master. A timed master whose zone is known also stores
// "DTSTART;TZID=<zone>:<local start>" before Google's recurrence lines, so that it repeats on the
// wall clock of that zone.
MeetingsCompanion toMeetingCompanion(const GoogleCalendarEvent& event, const QString& subscriptionId);

// An exception of the series whose local row is `masterMeetingId`: a moved or edited occurrence, or a
// cancelled one (start = end = its original start, and only the keys and the cancellation written).
MeetingsCompanion toExceptionCompanion(const GoogleCalendarEvent& event, const QString& masterMeetingId,
                                       const QString& subscriptionId);

// The attendees as compact JSON ([{"displayName":"Ann","email":"ann@example.com"}]), a display name only
// when it is not empty; none when there are no attendees.
std::optional<QString> attendeesJson(const std::vector<GoogleCalendarAttendee>& attendees);

} // namespace orvel::GoogleEventMapper
