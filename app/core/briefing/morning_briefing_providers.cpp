#include "app/core/briefing/morning_briefing_providers.h"

#include "app/core/database/database_provider.h"
#include "app/core/report/status_update_providers.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/time/current_time.h"
#include "app/core/today/today_providers.h"

namespace orvel {

namespace {

constexpr auto autoDispose = Lifetime::autoDispose;

// The state of one source when it holds the briefing back: still loading, or failed.
template <typename T> std::optional<AsyncValue<MorningBriefing>> holdingBack(const AsyncValue<T>& source) {
    if (source.isLoading()) return AsyncValue<MorningBriefing>::loading();
    if (source.hasError()) return AsyncValue<MorningBriefing>::error(source.error());
    return std::nullopt;
}

} // namespace

const StreamProviderFamily<std::vector<TaskWithProject>, QDateTime> earlierOpenTasksProvider{
    "earlierOpenTasksProvider",
    [](Ref& ref, const QDateTime& day) {
        return ref.watch(tasksDaoProvider)->watchPastIncompleteWithProject(day);
    },
    autoDispose};

const StreamProvider<std::vector<TaskWithProject>> openDatedTasksProvider{
    "openDatedTasksProvider",
    [](Ref& ref) { return ref.watch(tasksDaoProvider)->watchOpenDatedWithProject(); }, autoDispose};

const Provider<AsyncValue<MorningBriefing>> morningBriefingProvider{
    "morningBriefingProvider",
    [](Ref& ref) -> AsyncValue<MorningBriefing> {
        const QDateTime today = ref.watch(currentDayProvider);
        const auto& events = ref.watch(rangeEventsProvider(DateRange::day(today)));
        // Watched in the order they are waited for: the first one not ready decides.
        const auto& earlier = ref.watch(earlierOpenTasksProvider(today));
        const auto& scheduled = ref.watch(todayTaskRowsProvider);
        const auto& dated = ref.watch(openDatedTasksProvider);
        const auto& waiting = ref.watch(waitingTasksProvider);
        const auto& runs = ref.watch(openAgentRunsProvider);
        for (auto held : {holdingBack(earlier), holdingBack(scheduled), holdingBack(dated),
                          holdingBack(waiting), holdingBack(runs)})
            if (held) return *held;

        return AsyncValue<MorningBriefing>::data(
            buildMorningBriefing(MorningBriefingSources{today, events, earlier.value(), scheduled.value(),
                                                        dated.value(), waiting.value(), runs.value()}));
    },
    autoDispose};

const Provider<bool> showMorningBriefingProvider{
    "showMorningBriefingProvider",
    [](Ref& ref) {
        const auto& briefing = ref.watch(morningBriefingProvider);
        const auto& settings = ref.watch(settingsProvider);
        if (briefing.isLoading() || !briefing.hasValue() || !settings.hasValue()) return false;
        const MorningBriefing& value = briefing.value();
        if (value.isEmpty()) return false;
        const auto& dismissedOn = settings.value().morningBriefingDismissedOn;
        return !(dismissedOn && *dismissedOn == value.day);
    },
    autoDispose};

QCoro::Task<bool> morningBriefingWaiting(ProviderContainer& container) {
    // Held until the answer is read, so the briefing and its lists load once for this question.
    Subscription keep = container.listen(showMorningBriefingProvider, [](bool) {});
    co_await container.future(morningBriefingProvider);
    co_await container.future(settingsProvider);
    co_return container.read(showMorningBriefingProvider);
}

} // namespace orvel
