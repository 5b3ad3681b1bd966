#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/meetings/attendance.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/meetings/working_location.h"
#include "app/core/schedule/schedule_filters.h"
#include "app/core/theme/project_palette.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// What the Today view, the schedule views, the companion, nudges and reports read of "today": one task
// as Today shows it, the five task groups, one entry of the day's schedule and the completion linger.
// Immutable values; the rules that make them are in today_rules.h.

namespace orvel {

// Urgent and high share one level: the list shows three.
enum class TaskPriorityLevel { high, medium, low };

TaskPriorityLevel priorityLevelOf(TaskPriority priority);

// One task as the Today view shows it.
struct TodayTask {
    QString id;
    QString title;
    QString projectName;                // "Inbox" without a project
    std::optional<QColor> projectColor; // none without a project or a colour that reads
    bool done = false;
    std::optional<TaskPriorityLevel> priority;
    std::optional<QString> scheduledLabel; // "Mar 10"
    std::optional<QString> estimateLabel;  // "1h 30m"
    std::optional<QString> dueLabel;       // "Due Mar 10", backlog only
    std::optional<QString> projectId;
    std::optional<QString> spaceId;
    std::optional<QDateTime> scheduledDate;
    std::optional<QDateTime> dueDate;
    bool isRecurring = false;
    // Waiting group only.
    std::optional<QString> waitingLabel;
    bool followUpDue = false;
    bool waitingOnAgent = false;

    // A task without a project colour takes the muted grey.
    ProjectPalette palette() const;
    TodayTask withWaiting(std::optional<QString> label, bool followUpIsDue, bool onAgent) const;
    // The fields the schedule filters read.
    ScheduleTaskView filterView() const;

    bool operator==(const TodayTask&) const = default;
};

// The task row as Today shows it, without the group-specific labels.
TodayTask todayTaskFrom(const TaskWithProject& row);

struct TaskGroups {
    std::vector<TodayTask> today;
    std::vector<TodayTask> review; // due or scheduled today with a GitHub link: the review queue
    std::vector<TodayTask> overdue;
    std::vector<TodayTask> backlog;
    std::vector<TodayTask> waiting;

    // Today, review, overdue.
    std::vector<TodayTask> scheduledForToday() const;
    // Today, review, overdue, waiting, backlog (waiting before backlog).
    std::vector<TodayTask> all() const;
    bool isEmpty() const;

    bool operator==(const TaskGroups&) const = default;
};

// The colour of a meeting or tracked work whose project has none that reads.
inline constexpr QRgb scheduleItemFallbackColor = 0xFF2D7DA0;

// One entry of today's schedule: a meeting (or an occurrence of a series, merged across calendars) or
// one time entry. Times are local.
struct ScheduleItem {
    QString startLabel; // "9:05", 12-hour clock without AM/PM
    QString endLabel;
    QDateTime start;
    QDateTime end; // a running entry's end is the time the list was built
    QString title;
    QString subtitle; // the project's name, or empty
    QColor color;
    bool isMeeting = false;
    bool isAllDay = false;
    MeetingEventType eventType = MeetingEventType::standard;
    bool isRecurring = false;
    std::optional<CalendarResponseStatus> responseStatus;
    std::optional<AttendanceTarget> attendance;
    std::optional<QString> location;
    std::optional<QString> meetingLink;
    std::optional<QString> icon; // a glyph of Icons
    std::optional<QString> taskId;
    std::optional<QString> meetingId;
    std::optional<QString> timeEntryId;
    std::optional<QString> projectId;
    std::optional<QString> spaceId;
    std::optional<QString> notes;
    bool taskDone = false;
    bool isRunning = false;
    int calendarCount = 1;
    QSet<QString> calendarIds; // the copies' calendar subscriptions, none empty

    ProjectPalette palette() const { return ProjectPalette::fromColor(color); }
    // A copy that ends at `newEnd` (its end label follows).
    ScheduleItem withEndTime(const QDateTime& newEnd) const;
    // The fields the schedule filters read.
    ScheduleEntryView filterView() const;

    bool operator==(const ScheduleItem&) const = default;
};

ScheduleItem scheduleItemFrom(const MergedMeeting& meeting,
                              const OccurrenceAttendanceMap& occurrenceAttendance);
// A running entry ends at `now`.
ScheduleItem scheduleItemFrom(const TimeEntryWithTaskAndProject& row, const QDateTime& now);

// The day's working location, from the working-location event that says so.
struct TodayWorkingLocation {
    std::optional<WorkingLocation> location;
    std::optional<QString> meetingId;

    bool operator==(const TodayWorkingLocation&) const = default;
};

// Tasks kept in the list for a moment after completion; the fading ones are in their last 0.6 seconds.
struct LingerState {
    QSet<QString> ids;
    QSet<QString> fadingIds;

    bool operator==(const LingerState&) const = default;
};

// "Mar 10" and "9:05", the Today view's fixed en_US formats.
QString formatMonthDay(const QDateTime& day);
QString formatTwelveHourClock(const QDateTime& time);

} // namespace orvel
