#include "app/core/today/today_providers.h"

#include "app/core/database/database_provider.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/meetings/recurrence_expander.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/state/clock.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/today/today_rules.h"

namespace orvel {

namespace {

constexpr auto autoDispose = Lifetime::autoDispose;

} // namespace

const StreamProvider<std::vector<TaskWithProject>> todayTaskRowsProvider{
    "todayTaskRowsProvider",
    [](Ref& ref) {
        return ref.watch(tasksDaoProvider)->watchTodayWithProject(ref.watch(currentDayProvider));
    },
    autoDispose};

const StreamProvider<std::vector<TaskWithProject>> todayTaskListRowsProvider{
    "todayTaskListRowsProvider",
    [](Ref& ref) {
        // Only a change of who lingers re-runs the query, not the fade step.
        const QSet<QString> lingering =
            ref.watch(completionLingerProvider.select([](const LingerState& s) { return s.ids; }));
        return ref.watch(tasksDaoProvider)->watchTodayTaskList(ref.watch(currentDayProvider), lingering);
    },
    autoDispose};

const StreamProvider<std::vector<TimeEntryWithTaskAndProject>> todayTimeEntryRowsProvider{
    "todayTimeEntryRowsProvider",
    [](Ref& ref) {
        return ref.watch(timeEntriesDaoProvider)
            ->watchForDayWithTaskAndProject(ref.watch(currentDayProvider));
    },
    autoDispose};

const StreamProvider<std::optional<WorkSession>> todayWorkSessionProvider{
    "todayWorkSessionProvider",
    [](Ref& ref) {
        return ref.watch(workSessionsDaoProvider)->watchForDayIncludingActive(ref.watch(currentDayProvider));
    },
    autoDispose};

const StreamProvider<std::vector<MeetingWithProject>> todayMeetingRowsProvider{
    "todayMeetingRowsProvider",
    [](Ref& ref) {
        return ref.watch(meetingsDaoProvider)->watchTodayWithProject(ref.watch(currentDayProvider));
    },
    autoDispose};

const StreamProvider<QSet<QString>> reviewTaskIdsProvider{
    "reviewTaskIdsProvider",
    [](Ref& ref) { return ref.watch(tasksDaoProvider)->watchTaskIdsWithLinkType(ExternalLinkType::github); },
    autoDispose};

const StreamProvider<QHash<QString, AgentRun>> openAgentRunsProvider{
    "openAgentRunsProvider", [](Ref& ref) { return ref.watch(agentRunsDaoProvider)->watchOpenRuns(); },
    autoDispose};

const StreamProvider<qint64> pastIncompleteCountProvider{
    "pastIncompleteCountProvider",
    [](Ref& ref) {
        return ref.watch(tasksDaoProvider)->watchPastIncompleteCount(ref.watch(currentDayProvider));
    },
    autoDispose};

const Provider<std::vector<MeetingWithProject>> todayRecurringMeetingRowsProvider{
    "todayRecurringMeetingRowsProvider",
    [](Ref& ref) {
        const QDateTime today = ref.watch(currentDayProvider);
        const QDateTime tomorrow = localMidnight(localDate(today).addDays(1));
        return expandRecurringOccurrences(ref.watch(recurringMastersProvider).valueOr({}),
                                          ref.watch(recurringExceptionsProvider).valueOr({}),
                                          {today, tomorrow});
    },
    autoDispose};

const Provider<TaskGroups> todayTaskGroupsProvider{
    "todayTaskGroupsProvider",
    [](Ref& ref) {
        // The rows are read where the stream holds them: thousands of tasks are not copied first.
        static const std::vector<TaskWithProject> noRows;
        const std::vector<TaskWithProject>* rows = ref.watch(todayTaskListRowsProvider).valueOrNull();
        return todayTaskGroups(rows ? *rows : noRows, ref.watch(reviewTaskIdsProvider).valueOr({}),
                               ref.watch(openAgentRunsProvider).valueOr({}), ref.watch(currentDayProvider));
    },
    autoDispose};

const Provider<std::vector<ScheduleItem>> todayScheduleProvider{
    "todayScheduleProvider",
    [](Ref& ref) {
        return todaySchedule(ref.watch(todayMeetingRowsProvider).valueOr({}),
                             ref.watch(todayRecurringMeetingRowsProvider),
                             ref.watch(todayTimeEntryRowsProvider).valueOr({}),
                             ref.watch(occurrenceAttendanceProvider), clockNow());
    },
    autoDispose};

const Provider<TodayWorkingLocation> todayWorkingLocationProvider{
    "todayWorkingLocationProvider",
    [](Ref& ref) { return todayWorkingLocation(ref.watch(todayScheduleProvider)); }, autoDispose};

} // namespace orvel
