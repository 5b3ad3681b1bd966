#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/meetings/attendance.h"
#include "app/core/meetings/day_marker.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/theme/project_palette.h"

#include <QColor>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The values every schedule surface draws: a block on the calendar (a meeting or tracked work) and a
// task placed on a day, with the pure rules that pick a day's blocks and markers and size the week grid.

namespace orvel {

// The colour of a meeting or tracked work whose project has none (or none that reads as a colour).
inline constexpr QRgb calEventFallbackColor = 0xFF2D7DA0;

// One block on the calendar: a meeting (or an occurrence of a series, after merging the calendar
// copies), or tracked work made from a time entry. Times are local.
struct CalEvent {
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    QColor color;
    bool isAllDay = false;
    bool isMeeting = false;
    MeetingEventType eventType = MeetingEventType::standard;
    bool isRecurring = false;
    std::optional<CalendarResponseStatus> responseStatus;
    bool optionalAttendanceDefault = false;
    std::optional<AttendanceTarget> attendance;
    std::optional<QString> location;
    std::optional<QString> taskId;
    std::optional<QString> projectId;
    std::optional<QString> spaceId;
    std::optional<QString> notes;
    bool isRunning = false;
    int calendarCount = 1;
    QSet<QString> calendarIds;

    ProjectPalette palette() const { return ProjectPalette::fromColor(color); }
    // Hours as fractions (10:45 gives 10.75); seconds are ignored.
    double startHour() const;
    double endHour() const;

    bool operator==(const CalEvent&) const = default;
};

// One task as the week and month grids show it on a day.
struct ScheduledTask {
    QString taskId;
    QString title;
    QColor color;
    bool isDone = false;
    std::optional<QString> projectId;
    std::optional<QString> spaceId;
    std::optional<QDateTime> scheduledDate;
    std::optional<QDateTime> dueDate;

    ProjectPalette palette() const { return ProjectPalette::fromColor(color); }

    bool operator==(const ScheduledTask&) const = default;
};

// The event of a merged meeting; its answer is looked up per occurrence for a series.
CalEvent meetingRowToCalEvent(const MergedMeeting& meeting,
                              const OccurrenceAttendanceMap& occurrenceAttendance);

// The event of tracked time; a running entry ends at `now`, the moment the list is built.
CalEvent timeEntryToCalEvent(const TimeEntryWithTaskAndProject& row, const QDateTime& now);

ScheduledTask scheduledTaskFrom(const TaskWithProject& row);

// A day's timed blocks: not all-day, not a working location or out of office, starting on that day.
std::vector<CalEvent> timedEventsOn(const std::vector<CalEvent>& events, const QDateTime& day);

// A day's all-day events (not working locations or out of office); one spanning several days is listed
// on each of them.
std::vector<CalEvent> allDayEventsOn(const std::vector<CalEvent>& events, const QDateTime& day);

// A day's markers: every out-of-office event, and at most one working location, where a one-off one
// replaces a recurring one in its place.
std::vector<DayMarker> dayMarkersOn(const std::vector<CalEvent>& events, const QDateTime& day);

// What each of `count` consecutive days from `firstDay` shows of the events: the lists allDayEventsOn,
// timedEventsOn and dayMarkersOn give for each day, with each event's days worked out once.
struct DayEvents {
    std::vector<CalEvent> allDay;
    std::vector<CalEvent> timed;
    std::vector<DayMarker> markers;
};
std::vector<DayEvents> eventsByDay(const std::vector<CalEvent>& events, const QDateTime& firstDay, int count);

// The first and last hour the week grid draws: the business hours, widened to every timed event of the
// shown days; an event that ends on a later day makes the last hour 24.
std::pair<int, int> weekGridHours(int businessStartHour, int businessEndHour,
                                  const std::vector<QDateTime>& days, const std::vector<CalEvent>& events);

} // namespace orvel
