#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/cal_event.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/schedule/day_load.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QMap>
#include <vector>

// The schedule surfaces never query the database themselves: they watch these providers, keyed by a
// DateRange, which wrap the live queries and combine them into what the views draw. Equal ranges share
// one instance and one database subscription; an instance goes one turn after its last watcher.
//
// A computed provider reads each live list's current value, or an empty one while it loads or after it
// failed, so a computed value is never absent. Maps keyed by day use the local midnight.

namespace orvel {

// ---- Live lists -----------------------------------------------------------------------------------
// Tasks with their project whose scheduled date lies in the range.
extern const StreamProviderFamily<std::vector<TaskWithProject>, DateRange> rangeTaskRowsProvider;
// The backlog of open tasks as of today.
extern const StreamProvider<std::vector<TaskWithProject>> backlogTaskRowsProvider;
// Time entries started within the range.
extern const StreamProviderFamily<std::vector<TimeEntryWithTaskAndProject>, DateRange>
    rangeTimeEntryRowsProvider;
// When each time entry started within the range ran, without its task and project.
extern const StreamProviderFamily<std::vector<TrackedSpan>, DateRange> rangeTrackedSpanRowsProvider;
// Standalone meetings overlapping the range.
extern const StreamProviderFamily<std::vector<MeetingWithProject>, DateRange> rangeMeetingRowsProvider;
// One interval per time entry overlapping the range, with its task.
extern const StreamProviderFamily<std::vector<TaskWorkInterval>, DateRange> rangeWorkedTaskRowsProvider;
extern const StreamProviderFamily<std::vector<WorkSession>, DateRange> rangeWorkSessionRowsProvider;
// Todo and in-progress tasks due before the date.
extern const StreamProviderFamily<std::vector<Task>, QDateTime> openTasksDueBeforeProvider;
// Tracked time of the range's capacity tasks; follows their ids, not every change of the list.
extern const StreamProviderFamily<TaskWorkSummaries, DateRange> rangeTaskWorkSummariesProvider;

// ---- Computed -------------------------------------------------------------------------------------
// Meetings of the range: standalone ones and the occurrences of series, merged across calendars, by start.
extern const ProviderFamily<std::vector<CalEvent>, DateRange> rangeEventsProvider;
// Tracked work of the range, by start; a running entry ends when the list is built.
extern const ProviderFamily<std::vector<CalEvent>, DateRange> rangeTimeEntryEventsProvider;
// Each day's latest-started work session.
extern const ProviderFamily<QMap<QDateTime, WorkSession>, DateRange> workSessionsByDayProvider;
// Each day's tasks: scheduled there or worked on that day.
extern const ProviderFamily<QMap<QDateTime, std::vector<ScheduledTask>>, DateRange>
    scheduledTasksByDayProvider;
// Open tasks that may weigh on a day of the range: scheduled in it, or due before its end.
extern const ProviderFamily<std::vector<Task>, DateRange> rangeCapacityTasksProvider;
// Every day of the range with its capacity; recomputed each minute.
extern const ProviderFamily<QMap<QDateTime, DayCapacity>, DateRange> dayCapacitiesProvider;
extern const Provider<DayCapacity> todayCapacityProvider;
// Today's load for the day-plan proposal.
extern const Provider<DayLoad> todayDayLoadProvider;

// Whether the narrow Tasks tab shows the backlog overlay.
class BacklogOverlayOpen : public Notifier<bool> {
public:
    bool build() override { return false; }
    // Flips it and returns the new value.
    bool toggle();
    void close() { setState(false); }
};
extern const NotifierProvider<BacklogOverlayOpen> backlogOverlayOpenProvider;

// Business hours of the settings row; 8 to 17 until it has loaded.
std::pair<int, int> businessHours(Ref& ref);

} // namespace orvel
