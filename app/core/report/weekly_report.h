#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/meetings/attendance.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

// The weekly report: for one Sunday-start week, the clocked working time (work sessions), the time
// recorded against tasks and meetings, and how that recorded time splits over projects, per day and for
// the week. A pure computation over rows; report_providers.h feeds it from the database. Meetings count
// through meetingContributionSecondsInWindow, like everywhere else.
//
// The days are the week's seven local calendar days, [midnight, next midnight): a day of a clock change
// lasts 23 or 25 hours, and every instant of the week falls in exactly one day.

namespace orvel {

// One row of a project breakdown.
struct ProjectTime {
    std::optional<QString> projectId; // none for time without a project
    QString name;                     // "Unassigned" without a project, "Unknown project" for an unknown id
    std::optional<QString> color;     // hex text; none without a project or when unknown
    std::chrono::seconds taskTime{0};
    std::chrono::seconds meetingTime{0};

    std::chrono::seconds total() const { return taskTime + meetingTime; }
    bool operator==(const ProjectTime&) const = default;
};

// One day of the week.
struct DailyWork {
    QDateTime date;                      // local start of the day
    std::optional<QDateTime> firstStart; // earliest work-session start counted for the day
    std::optional<QDateTime> lastEnd;    // latest end of a finished session counted for the day
    std::optional<std::chrono::seconds>
        workingTime;                   // clocked time to the nearest quarter hour; none without any
    bool hasSession = false;           // some work session touched the day
    bool inProgress = false;           // a session still open started this day
    std::vector<ProjectTime> projects; // the day's breakdown

    std::chrono::seconds taskTime() const;
    std::chrono::seconds meetingTime() const;
    std::chrono::seconds recordedTotal() const { return taskTime() + meetingTime(); }
    bool operator==(const DailyWork&) const = default;
};

struct WeeklyReport {
    std::vector<ProjectTime> projects;    // the whole week's breakdown
    std::vector<DailyWork> days;          // seven, Sunday first
    std::chrono::seconds workingTime{0};  // the days' rounded working times added up
    std::chrono::seconds recordedTime{0}; // task and meeting time of every project
    bool timerRunning = false;            // a time entry without an end started before the week's end

    bool isEmpty() const;
    // Clocked time not recorded against anything; negative when more was recorded than clocked.
    std::chrono::seconds uncovered() const { return workingTime - recordedTime; }
    // Every day, in order, with a row for the project (none: the "Unassigned" row), and that row.
    std::vector<std::pair<DailyWork, ProjectTime>>
    daysForProject(const std::optional<QString>& projectId) const;
    bool operator==(const WeeklyReport&) const = default;
};

// The report of the week holding `day`. Breakdown rows come largest first, names compared without case on
// equal totals, and "Unassigned" last. Pure.
WeeklyReport buildWeeklyReport(const QDateTime& day, const OccurrenceAttendanceMap& inferredAttendance,
                               const std::vector<MeetingWithProject>& meetings,
                               const OccurrenceAttendanceMap& occurrenceAttendance,
                               const std::vector<Project>& projects, const std::vector<TimeEntry>& entries,
                               const std::vector<WorkSession>& sessions);

// The local start of each of the week's seven days, and the start of the next week: eight instants.
std::vector<QDateTime> weekDayStarts(const QDateTime& weekStart);

} // namespace orvel
