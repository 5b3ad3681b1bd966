#pragma once

#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/day_reflections.h"
#include "app/core/database/tables/notes.h"
#include "app/core/report/day_replay.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <optional>
#include <vector>

// The replay of a day and the live rows it shows, keyed by the day's local midnight (localDayOf): equal
// days share one instance, which goes one turn after its last watcher. Every day of a week reads that
// week's one weeklyReportProvider instance, so paging through a week's replays builds its report once.

namespace orvel {

// Tasks completed that day, with their projects.
extern const StreamProviderFamily<std::vector<TaskWithProject>, QDateTime> replayCompletedTasksProvider;
// Open tasks scheduled on that day, by sort order.
extern const StreamProviderFamily<std::vector<TaskWithProject>, QDateTime> replayCarriedTasksProvider;
// Notes created or edited that day, most recently edited first.
extern const StreamProviderFamily<std::vector<Note>, QDateTime> replayNotesTouchedProvider;
// Agent runs overlapping the day, by start.
extern const StreamProviderFamily<std::vector<AgentRunWithTask>, QDateTime> replayAgentRunsProvider;
// The day's reflection, if written.
extern const StreamProviderFamily<std::optional<DayReflection>, QDateTime> dayReflectionProvider;
extern const ProviderFamily<DayReplay, QDateTime> dayReplayProvider;

} // namespace orvel
