#include "app/core/day_plan/day_plan.h"

#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/daos/day_plan_dismissals_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/tasks/task_commands.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcDayPlan, "orvel.day_plan")
} // namespace

namespace {

class UnavailableModel final : public DayPlanProposalSource {
public:
    QCoro::Task<std::vector<DayPlanProposal>> propose(DayLoad) override { co_return {}; }
};

} // namespace

const Provider<std::shared_ptr<DayPlanProposalSource>> dayPlanProposalSourceProvider{
    "dayPlanProposalSourceProvider",
    [](Ref&) -> std::shared_ptr<DayPlanProposalSource> { return std::make_shared<UnavailableModel>(); }};

const NotifierProvider<DayPlanProposals> dayPlanProposalsProvider{"dayPlanProposalsProvider"};

QCoro::Task<void> DayPlanProposals::ensureFor(DayLoad load) {
    const DayPlanProposalState& now = state();
    if (now.running || (now.day && *now.day == load.day)) co_return;
    if (!ref().read(isAiFeatureEnabledProvider(AiFeature::backlogDayPlanProposals))) co_return;
    const auto source = ref().read(dayPlanProposalSourceProvider);
    DayPlanProposalState before = now;
    setState({.day = load.day, .proposals = {}, .running = true});

    const auto alive = lifetime();
    std::vector<DayPlanProposal> proposals;
    try {
        proposals = co_await source->propose(load);
    } catch (...) {
        // A failure is no answer: nothing is kept for the day, so the next trigger asks again. (A model
        // that is unavailable answers with no proposals, and that day counts as done.)
        qCWarning(lcDayPlan).noquote()
            << "The day plan could not be proposed:" << exceptionDetails(std::current_exception());
        if (!alive.expired()) setState(std::move(before));
        co_return;
    }
    if (alive.expired()) co_return;
    setState({.day = load.day, .proposals = std::move(proposals), .running = false});
}

DayPlanService::DayPlanService(std::shared_ptr<TaskCommands> tasks,
                               std::shared_ptr<DayPlanDismissalsDao> dismissals)
    : tasks_(std::move(tasks)), dismissals_(std::move(dismissals)) {}

QCoro::Task<void> DayPlanService::accept(QString taskId, QDateTime day) const {
    const auto tasks = tasks_;
    co_await tasks->schedule(taskId, day);
}

QCoro::Task<void> DayPlanService::dismiss(std::vector<QString> taskIds, QDateTime day) const {
    const auto dismissals = dismissals_;
    co_await dismissals->dismiss(taskIds, day);
}

const Provider<std::shared_ptr<DayPlanService>> dayPlanServiceProvider{
    "dayPlanServiceProvider", [](Ref& ref) {
        return std::make_shared<DayPlanService>(ref.watch(taskCommandsProvider),
                                                ref.watch(dayPlanDismissalsDaoProvider));
    }};

const StreamProviderFamily<QSet<QString>, QDateTime> dismissedDayPlanTaskIdsProvider{
    "dismissedDayPlanTaskIdsProvider",
    [](Ref& ref, const QDateTime& day) {
        return ref.watch(dayPlanDismissalsDaoProvider)->watchDismissedOn(day);
    },
    Lifetime::autoDispose};

} // namespace orvel
