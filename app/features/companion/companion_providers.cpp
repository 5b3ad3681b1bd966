#include "app/features/companion/companion_providers.h"

#include "app/core/database/database_provider.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/state/clock.h"
#include "app/core/timer/timer_controller.h"
#include "app/core/today/join_overlay_meetings.h"
#include "app/core/today/today_providers.h"
#include "app/features/companion/companion_snapshot_builder.h"

namespace orvel {

const StreamProviderFamily<std::optional<QString>, QString> timedTaskTitleProvider{
    "timedTaskTitleProvider",
    [](Ref& ref, const QString& taskId) {
        return ref.watch(tasksDaoProvider)
            ->watchTaskWithProject(taskId)
            .map([](const std::optional<TaskWithProject>& row) -> std::optional<QString> {
                if (!row) return std::nullopt;
                return row->task.title;
            });
    },
    Lifetime::autoDispose};

namespace {

std::optional<CompanionTimedTask> timedTaskOf(const std::optional<TimerSession>& session) {
    if (!session) return std::nullopt;
    return CompanionTimedTask{session->taskId, session->startedAt};
}

std::optional<QString> titleInGroups(const TaskGroups& groups, const QString& taskId) {
    for (const auto* group :
         {&groups.today, &groups.review, &groups.overdue, &groups.waiting, &groups.backlog})
        for (const TodayTask& task : *group)
            if (task.id == taskId) return task.title;
    return std::nullopt;
}

} // namespace

const Provider<CompanionSnapshot> companionSnapshotProvider{
    "companionSnapshotProvider",
    [](Ref& ref) {
        const std::optional<CompanionTimedTask> timed =
            ref.watch(timerControllerProvider.select(timedTaskOf));
        // Read where the provider holds them: thousands of tasks are not copied for a few.
        const TaskGroups& groups = ref.watch(todayTaskGroupsProvider);
        std::optional<QString> title;
        if (timed) {
            const AsyncValue<std::optional<QString>> live = ref.watch(timedTaskTitleProvider(timed->taskId));
            title = live.hasValue() ? *live.valueOrNull() : titleInGroups(groups, timed->taskId);
        }
        const std::optional<WorkSession> session = ref.watch(todayWorkSessionProvider).valueOr(std::nullopt);
        const QList<OverlayMeeting> meetings = ref.watch(joinOverlayMeetingsProvider);

        const QDateTime now = clockNow();
        CompanionSnapshot snapshot = buildCompanionSnapshot(groups, meetings, now, timed, title, session);
        // The next meeting changes when it starts (it shows as on now) and when it ends (the one after it).
        if (const auto& next = snapshot.nextMeeting)
            ref.invalidateSelfAt(next->started ? next->end : next->start);
        return snapshot;
    },
    Lifetime::autoDispose};

QCoro::Task<CompanionSnapshot> settledCompanionSnapshot(ProviderContainer& container) {
    // Held until the snapshot is read, so its sources load once for this question.
    const Subscription keep = container.listen(companionSnapshotProvider, [](const CompanionSnapshot&) {});
    const SharedFuture<void> restored = container.notifier(timerControllerProvider).restored();
    co_await restored;
    co_await container.future(todayTaskListRowsProvider);
    co_await container.future(todayMeetingRowsProvider);
    co_await container.future(todayWorkSessionProvider);
    co_await container.future(recurringMastersProvider);
    co_await container.future(recurringExceptionsProvider);
    co_await container.future(settingsProvider);
    if (const auto& session = container.notifier(timerControllerProvider).current()) {
        const auto title = timedTaskTitleProvider(session->taskId);
        co_await container.future(title);
    }
    co_return container.read(companionSnapshotProvider);
}

} // namespace orvel
