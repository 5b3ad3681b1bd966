#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/daos/meetings_dao.h"

#include <QString>
#include <optional>
#include <vector>

// One meeting often reaches the app through several connected calendars, and sync keeps one row per
// calendar copy. Every surface that lists meetings merges the copies first with dedupeMeetings: one
// MergedMeeting per real meeting, represented by the copy that carries the user's own data, with the
// calendars' answers combined. Pure functions over values.

namespace orvel {

// One calendar's copy of a merged meeting.
struct MeetingCalendarCopy {
    QString meetingId; // the copy's row id
    std::optional<QString> calendarSubscriptionId;
    std::optional<CalendarResponseStatus> responseStatus;
    bool optionalAttendanceDefault = false; // the default of that copy's calendar

    bool operator==(const MeetingCalendarCopy&) const = default;
};

// A meeting after merging.
struct MergedMeeting {
    // The representative copy: its own columns (title, times, link, recurrence, attendance intent) and
    // project, with the merged response status, and optional by default when any copy's calendar is.
    MeetingWithProject row;
    // One per calendar copy, by meeting id; a meeting seen on one calendar has one.
    std::vector<MeetingCalendarCopy> copies;
};

// The rows merged by (series UID, start to the second): rows without an iCalendar UID (none or empty)
// are never merged. Meetings come out in the order their first row came in.
std::vector<MergedMeeting> dedupeMeetings(const std::vector<MeetingWithProject>& rows);
// The same over rows held elsewhere, so that rows from several lists need not be copied into one.
std::vector<MergedMeeting> dedupeMeetings(const std::vector<const MeetingWithProject*>& rows);

// Accepted on any calendar wins; then no answer on any; then tentative; then needsAction; declined only
// when every calendar declined (also for no statuses).
std::optional<CalendarResponseStatus>
mergeResponseStatuses(const std::vector<std::optional<CalendarResponseStatus>>& statuses);

// The UID of a whole series: without the "_R<date>[T<time>[Z]]" suffix that the halves of a split
// series carry before the "@" or at the end ("abc_R20240101T100000Z@google.com" -> "abc@google.com").
QString iCalSeriesUid(const QString& uid);

} // namespace orvel
