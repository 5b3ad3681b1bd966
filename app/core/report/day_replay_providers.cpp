#include "app/core/report/day_replay_providers.h"

#include "app/core/database/daos/day_reflections_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/report/report_provider_support.h"
#include "app/core/report/report_providers.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

namespace {

using report_support::autoDispose;
using report_support::lastOrEmpty;

} // namespace

const StreamProviderFamily<std::vector<TaskWithProject>, QDateTime> replayCompletedTasksProvider{
    "replayCompletedTasksProvider",
    [](Ref& ref, const QDateTime& day) {
        return ref.watch(tasksDaoProvider)->watchCompletedOnWithProject(day);
    },
    autoDispose};

const StreamProviderFamily<std::vector<TaskWithProject>, QDateTime> replayCarriedTasksProvider{
    "replayCarriedTasksProvider",
    [](Ref& ref, const QDateTime& day) {
        return ref.watch(tasksDaoProvider)->watchOpenScheduledOnWithProject(day);
    },
    autoDispose};

const StreamProviderFamily<std::vector<Note>, QDateTime> replayNotesTouchedProvider{
    "replayNotesTouchedProvider",
    [](Ref& ref, const QDateTime& day) {
        const QDateTime start = localDayOf(day);
        return ref.watch(notesDaoProvider)->watchTouchedInRange(start, CalDate::addDays(start, 1));
    },
    autoDispose};

const StreamProviderFamily<std::vector<AgentRunWithTask>, QDateTime> replayAgentRunsProvider{
    "replayAgentRunsProvider",
    [](Ref& ref, const QDateTime& day) { return ref.watch(agentRunsDaoProvider)->watchOnDay(day); },
    autoDispose};

const StreamProviderFamily<std::optional<DayReflection>, QDateTime> dayReflectionProvider{
    "dayReflectionProvider",
    [](Ref& ref, const QDateTime& day) { return ref.watch(dayReflectionsDaoProvider)->watchForDate(day); },
    autoDispose};

const ProviderFamily<DayReplay, QDateTime> dayReplayProvider{
    "dayReplayProvider",
    [](Ref& ref, const QDateTime& day) {
        const DateRange week = reportWeekOf(day);
        const WeeklyReport& report = ref.watch(weeklyReportProvider(week));
        const auto daily = std::find_if(report.days.begin(), report.days.end(),
                                        [&](const DailyWork& d) { return CalDate::isSameDay(d.date, day); });
        const std::vector<ProjectTime> projects =
            daily == report.days.end() ? std::vector<ProjectTime>{} : daily->projects;
        const std::chrono::seconds workingTime = daily == report.days.end()
                                                     ? std::chrono::seconds(0)
                                                     : daily->workingTime.value_or(std::chrono::seconds(0));

        const auto& meetings = ref.watch(reportMeetingsProvider(week));
        const auto completed = lastOrEmpty(ref.watch(replayCompletedTasksProvider(day)));
        const auto carried = lastOrEmpty(ref.watch(replayCarriedTasksProvider(day)));
        const auto notes = lastOrEmpty(ref.watch(replayNotesTouchedProvider(day)));
        const auto runs = lastOrEmpty(ref.watch(replayAgentRunsProvider(day)));
        const auto reflection = lastOrEmpty(ref.watch(dayReflectionProvider(day)));
        const auto& occurrenceAttendance = ref.watch(occurrenceAttendanceProvider);
        const auto& reconciliation = ref.watch(weekAttendanceReconciliationProvider(week));
        return buildDayReplay(runs, day, reconciliation.inferredIntents, meetings, notes,
                              occurrenceAttendance, projects, carried, completed,
                              reflection ? reflection->whatMattered : QString(), workingTime);
    },
    autoDispose};

} // namespace orvel
