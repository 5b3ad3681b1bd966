#pragma once

#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/state/provider.h"
#include "app/core/today/completion_linger.h"
#include "app/core/today/today_values.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

// Today as every surface reads it: the live rows of the current day (currentDayProvider, time/
// current_time.h) and what the Today view makes of them. Each provider that depends on the day watches
// the current day, so at midnight every one of them rebuilds and its query follows the new day.
//
// The computed providers read each live list's current value, or an empty one while it loads or after
// it failed: the groups and the schedule are never absent, at worst empty. All of them go one turn after
// their last watcher; the completion linger (completion_linger.h) stays for the whole run.

namespace orvel {

// ---- Live rows ------------------------------------------------------------------------------------
extern const StreamProvider<std::vector<TaskWithProject>> todayTaskRowsProvider;
// The task list's rows, plus the tasks lingering after completion.
extern const StreamProvider<std::vector<TaskWithProject>> todayTaskListRowsProvider;
extern const StreamProvider<std::vector<TimeEntryWithTaskAndProject>> todayTimeEntryRowsProvider;
extern const StreamProvider<std::optional<WorkSession>> todayWorkSessionProvider;
// Standalone meetings of the day.
extern const StreamProvider<std::vector<MeetingWithProject>> todayMeetingRowsProvider;
// Ids of tasks with a GitHub link: the review queue.
extern const StreamProvider<QSet<QString>> reviewTaskIdsProvider;
// Each task's open agent run.
extern const StreamProvider<QHash<QString, AgentRun>> openAgentRunsProvider;
// To-do and in-progress tasks scheduled before today: what carry-over would move.
extern const StreamProvider<qint64> pastIncompleteCountProvider;

// ---- Computed -------------------------------------------------------------------------------------
// The day's occurrences of recurring meetings.
extern const Provider<std::vector<MeetingWithProject>> todayRecurringMeetingRowsProvider;
extern const Provider<TaskGroups> todayTaskGroupsProvider;
// A running entry ends at the time of the last rebuild.
extern const Provider<std::vector<ScheduleItem>> todayScheduleProvider;
extern const Provider<TodayWorkingLocation> todayWorkingLocationProvider;

} // namespace orvel
