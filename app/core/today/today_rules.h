#pragma once

#include "app/core/today/today_values.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <vector>

// The rules that turn today's rows into what the Today view shows. Pure functions over values; the
// providers in today_providers.h feed them the live rows.

namespace orvel {

// Sorts the task list's rows into the five groups, each in its own order. `today` is the local day's
// start; `reviewIds` the tasks with a GitHub link; `openRuns` the open agent run of each task.
TaskGroups todayTaskGroups(const std::vector<TaskWithProject>& rows, const QSet<QString>& reviewIds,
                           const QHash<QString, AgentRun>& openRuns, const QDateTime& today);

// Standalone meetings, then the day's occurrences of series, merged across calendars, and the time
// entries, all by start instant. A running entry ends at `now`.
std::vector<ScheduleItem> todaySchedule(const std::vector<MeetingWithProject>& meetings,
                                        const std::vector<MeetingWithProject>& occurrences,
                                        const std::vector<TimeEntryWithTaskAndProject>& entries,
                                        const OccurrenceAttendanceMap& occurrenceAttendance,
                                        const QDateTime& now);

// The first working-location item of the schedule; a later one-off one overrides a recurring one.
TodayWorkingLocation todayWorkingLocation(const std::vector<ScheduleItem>& schedule);

} // namespace orvel
