#include "app/core/report/status_update_providers.h"

#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/report/day_replay_providers.h"
#include "app/core/report/report_provider_support.h"
#include "app/core/report/report_providers.h"
#include "app/core/report/status_update.h"
#include "app/core/router/root_navigator.h"
#include "app/core/time/local_day.h"

namespace orvel {

namespace {

using report_support::autoDispose;

} // namespace

const StreamProvider<std::vector<TaskWithProject>> waitingTasksProvider{
    "waitingTasksProvider", [](Ref& ref) { return ref.watch(tasksDaoProvider)->watchWaitingWithProject(); },
    autoDispose};

const StreamProviderFamily<std::vector<TaskWithProject>, DateRange> weekCompletedTasksProvider{
    "weekCompletedTasksProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(tasksDaoProvider)->watchCompletedInRangeWithProject(range.start, range.end);
    },
    autoDispose};

const StreamProviderFamily<std::vector<Note>, DateRange> weekNotesTouchedProvider{
    "weekNotesTouchedProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(notesDaoProvider)->watchTouchedInRange(range.start, range.end);
    },
    autoDispose};

const ProviderFamily<std::optional<QString>, QDateTime> standupDraftProvider{
    "standupDraftProvider",
    [](Ref& ref, const QDateTime& key) -> std::optional<QString> {
        const QDateTime day = localDayOf(key);
        const QDateTime next = CalDate::addDays(day, 1);
        const DayReplay& replay = ref.watch(dayReplayProvider(day));
        const auto& completed = ref.watch(replayCompletedTasksProvider(day));
        const auto& notes = ref.watch(replayNotesTouchedProvider(day));
        const auto& today = ref.watch(replayCarriedTasksProvider(day));
        const auto& tomorrow = ref.watch(replayCarriedTasksProvider(next));
        const auto& waiting = ref.watch(waitingTasksProvider);
        if (!completed.hasValue() || !notes.hasValue() || !today.hasValue() || !tomorrow.hasValue())
            return std::nullopt;

        StatusUpdateInput input;
        input.kind = StatusUpdateKind::standup;
        input.start = day;
        input.end = next;
        input.completedTasks = *completed.valueOrNull();
        input.notesTouched = *notes.valueOrNull();
        input.projectTimes = replay.projects;
        input.waitingTasks = waiting.valueOr({});
        input.highlight = replay.whatMattered;
        input.upNext = *today.valueOrNull();
        input.upNext.insert(input.upNext.end(), tomorrow.valueOrNull()->begin(),
                            tomorrow.valueOrNull()->end());
        return draftStatusUpdate(input);
    },
    autoDispose};

const ProviderFamily<std::optional<QString>, DateRange> weeklyStatusDraftProvider{
    "weeklyStatusDraftProvider",
    [](Ref& ref, const DateRange& range) -> std::optional<QString> {
        const auto& completed = ref.watch(weekCompletedTasksProvider(range));
        const auto& notes = ref.watch(weekNotesTouchedProvider(range));
        if (!completed.hasValue() || !notes.hasValue()) return std::nullopt;
        const WeeklyReport& report = ref.watch(weeklyReportProvider(range));
        const auto& waiting = ref.watch(waitingTasksProvider);

        StatusUpdateInput input;
        input.kind = StatusUpdateKind::weekly;
        input.start = range.start;
        input.end = range.end;
        input.completedTasks = *completed.valueOrNull();
        input.notesTouched = *notes.valueOrNull();
        input.projectTimes = report.projects;
        input.waitingTasks = waiting.valueOr({});
        return draftStatusUpdate(input);
    },
    autoDispose};

QCoro::Task<void> showStatusUpdateDialog(std::shared_ptr<RootNavigator> navigator, QString title,
                                         QString text) {
    if (!navigator) co_return;
    QVariantMap properties;
    properties.insert(QString::fromLatin1("title"), title);
    properties.insert(QString::fromLatin1("text"), text);
    co_await navigator->open(intents::statusUpdate, std::move(properties));
}

} // namespace orvel
