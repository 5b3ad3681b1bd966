#include "app/features/weekly_planning/weekly_planning_providers.h"

#include "app/core/database/database_provider.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/planning_week.h"
#include "app/core/time/current_time.h"
#include "app/features/weekly_planning/weekly_planning.h"
#include "app/shared/widgets/layout/snack_bar.h"

namespace orvel {

namespace {

QCoro::Task<WeekReplay> readLastWeek(std::shared_ptr<TasksDao> tasks, QDateTime week) {
    const QDateTime last = addWeeks(CalDate::startOfWeek(week), -1);
    const QDateTime end = addWeeks(last, 1);
    WeekReplay replay;
    replay.completed = co_await tasks->getCompletedInRangeWithProject(last, end);
    replay.slipped = slippedFrom(co_await tasks->getInRangeWithProject(last, end));
    co_return replay;
}

} // namespace

const Provider<std::optional<QDateTime>> planWeekPromptProvider{
    "planWeekPromptProvider",
    [](Ref& ref) -> std::optional<QDateTime> {
        const auto& settings = ref.watch(settingsProvider);
        const QDateTime& today = ref.watch(currentDayProvider);
        const Setting* row = settings.valueOrNull();
        if (!row) return std::nullopt;
        return weeklyPlanningPromptWeek(row->weeklyPlannedWeek, row->weeklyPlanningPromptWeekday, today);
    },
    Lifetime::autoDispose};

const FutureProviderFamily<WeekReplay, QDateTime> lastWeekReplayProvider{
    "lastWeekReplayProvider",
    [](Ref& ref, const QDateTime& week) { return readLastWeek(ref.watch(tasksDaoProvider), week); },
    Lifetime::autoDispose};

const StreamProviderFamily<std::vector<TaskWithProject>, QDateTime> carryOverRowsProvider{
    "carryOverRowsProvider",
    [](Ref& ref, const QDateTime& week) {
        const QDateTime& today = ref.watch(currentDayProvider);
        return ref.watch(tasksDaoProvider)->watchPastIncompleteWithProject(carryOverFrom(week, today));
    },
    Lifetime::autoDispose};

const Provider<std::shared_ptr<SnackBarMessenger>> planWeekToastMessengerProvider{
    "planWeekToastMessengerProvider", [](Ref&) { return std::make_shared<SnackBarMessenger>(); }};

} // namespace orvel
