#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/meetings.h"

#include <QDateTime>
#include <optional>
#include <vector>

// The occurrences of recurring meetings in a window. A series is stored once: the master row carries
// the event's recurrence lines (RRULE, EXDATE, RDATE, and "DTSTART;TZID=..." when the series has a
// zone), and every moved, edited or cancelled occurrence is an exception row pointing to its master.
// Nothing stores the plain occurrences; every surface that shows meetings computes them here.
//
// An occurrence is a copy of its master with its own start and end, no recurring meeting id and not
// cancelled; it keeps the master's id, recurrence, links and every other column. Exceptions come back
// as their own rows, with the master's iCalendar UID.
//
// A timed series repeats on a wall clock, so a weekly 10:00 meeting stays at 10:00 across daylight-saving
// changes: its zone's, when the recurrence names one the system knows, and the user's otherwise. All-day
// series repeat by local days.

namespace orvel {

// A span of time: start inclusive, end exclusive.
struct TimeWindow {
    QDateTime start;
    QDateTime end;
};

// One series yields at most this many instances of its rule per call, so a rule that repeats every
// minute or second cannot freeze a screen.
inline constexpr qsizetype maxInstancesPerSeries = 10000;

class RecurrenceExpander {
public:
    RecurrenceExpander() = delete;

    // The master's occurrences and exceptions that overlap the window, by start time. Empty for a master
    // without a recurrence, or with a rule the rule engine rejects (logged with the meeting id).
    static std::vector<Meeting> expand(const Meeting& master, const std::vector<Meeting>& exceptions,
                                       const TimeWindow& window);
};

// Every master's occurrences in the window, each master with the exceptions that point to it; every
// result keeps its master's project and optional-attendance default. Exceptions whose master is not in
// the list are left out.
std::vector<MeetingWithProject> expandRecurringOccurrences(const std::vector<MeetingWithProject>& masters,
                                                           const std::vector<MeetingWithProject>& exceptions,
                                                           const TimeWindow& window);

// The start of the occurrence nearest to `target` within 366 days either side: one containing it, else
// the one whose nearer edge is closest (the earlier on a tie); none when there is none.
std::optional<QDateTime> nearestOccurrenceStart(const Meeting& master, const std::vector<Meeting>& exceptions,
                                                const QDateTime& target);

} // namespace orvel
