#include "app/core/day_plan/day_plan.h"

#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/ai_assist/time_budget.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/daos/day_plan_dismissals_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/day_plan/day_plan_log.h"
#include "app/core/tasks/task_commands.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

namespace {

using Sources = ModelDayPlanProposalSource::Sources;
using Placed = QHash<QString, DayPlanProposal>;

QCoro::Task<Placed> placeOpenBacklog(std::shared_ptr<const Sources> sources, DayLoad load) {
    co_await sources->dismissals->pruneBefore(load.day);
    std::vector<DayPlanCandidate> candidates =
        co_await dayPlanCandidates(sources->tasks, sources->timeEntries, sources->dismissals, load.day);
    if (candidates.empty()) co_return Placed();
    co_return co_await sources->classifier->classify(std::move(candidates), std::move(load));
}

QCoro::Task<std::vector<DayPlanProposal>> proposeWith(std::shared_ptr<const Sources> sources, DayLoad load) {
    if (!sources->gate) co_return std::vector<DayPlanProposal>();
    auto body = [sources, load]() { return placeOpenBacklog(sources, load); };
    const std::optional<Placed> placed =
        co_await sources->gate->run<Placed>(AiFeature::backlogDayPlanProposals, std::move(body));
    if (!placed) co_return std::vector<DayPlanProposal>();
    co_return suggestedForToday(std::vector<DayPlanProposal>(placed->cbegin(), placed->cend()));
}

// Keeps the source alive while it runs, past the notifier's budget if need be.
QCoro::Task<std::vector<DayPlanProposal>> proposeFrom(std::shared_ptr<DayPlanProposalSource> source,
                                                      DayLoad load) {
    co_return co_await source->propose(std::move(load));
}

} // namespace

QCoro::Task<std::vector<DayPlanCandidate>> dayPlanCandidates(std::shared_ptr<TasksDao> tasks,
                                                             std::shared_ptr<TimeEntriesDao> timeEntries,
                                                             std::shared_ptr<DayPlanDismissalsDao> dismissals,
                                                             QDateTime day) {
    const std::vector<TaskWithProject> backlog = co_await tasks->getBacklogWithProject(day);
    const QSet<QString> dismissed = co_await dismissals->dismissedOn(day);
    std::vector<const TaskWithProject*> open;
    QStringList ids;
    for (const TaskWithProject& row : backlog) {
        const bool workable =
            row.task.status == TaskStatus::todo || row.task.status == TaskStatus::inProgress;
        if (!workable || dismissed.contains(row.task.id)) continue;
        open.push_back(&row);
        ids << row.task.id;
    }
    std::vector<DayPlanCandidate> candidates;
    if (open.empty()) co_return candidates;
    const TaskWorkSummaries summaries = co_await timeEntries->workSummaryForTasks(ids);
    for (const TaskWithProject* row : open) {
        const Task& task = row->task;
        const TaskWorkSummary summary = summaries.value(task.id, emptyTaskWorkSummary);
        DayPlanCandidate candidate;
        candidate.taskId = task.id;
        candidate.title = task.title;
        candidate.description = task.description;
        if (row->project) candidate.projectName = row->project->name;
        candidate.dueDate = task.dueDate;
        candidate.lastWorkedAt = summary.lastStartedAt;
        candidate.minutesSpent = int(summary.trackedSeconds / 60);
        if (task.estimatedDuration) candidate.estimatedMinutes = int(*task.estimatedDuration);
        candidates.push_back(std::move(candidate));
    }
    co_return candidates;
}

ModelDayPlanProposalSource::ModelDayPlanProposalSource(Sources sources)
    : sources_(std::make_shared<const Sources>(std::move(sources))) {}

QCoro::Task<std::vector<DayPlanProposal>> ModelDayPlanProposalSource::propose(DayLoad load) {
    return proposeWith(sources_, std::move(load));
}

const Provider<std::shared_ptr<DayPlanProposalSource>> dayPlanProposalSourceProvider{
    "dayPlanProposalSourceProvider", [](Ref& ref) -> std::shared_ptr<DayPlanProposalSource> {
        return std::make_shared<ModelDayPlanProposalSource>(Sources{
            ref.watch(aiAssistGateProvider),
            ref.watch(dayPlanClassifierProvider),
            ref.watch(tasksDaoProvider),
            ref.watch(timeEntriesDaoProvider),
            ref.watch(dayPlanDismissalsDaoProvider),
        });
    }};

const NotifierProvider<DayPlanProposals> dayPlanProposalsProvider{"dayPlanProposalsProvider"};

QCoro::Task<void> DayPlanProposals::ensureFor(DayLoad load) {
    const DayPlanProposalState& now = state();
    if (now.running || (now.day && *now.day == load.day)) co_return;
    if (!ref().read(isAiFeatureEnabledProvider(AiFeature::backlogDayPlanProposals))) co_return;
    setState({.day = now.day, .proposals = {}, .running = true});

    const auto alive = lifetime();
    std::optional<std::vector<DayPlanProposal>> proposals;
    QString failure;
    try {
        const auto source = ref().read(dayPlanProposalSourceProvider);
        proposals = co_await withinBudget(proposeFrom(source, load), budget);
        if (!proposals)
            failure = QStringLiteral("timed out after %1 s")
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(budget).count());
    } catch (...) {
        failure = exceptionDetails(std::current_exception());
    }
    if (alive.expired()) co_return;
    // Whatever went wrong, the day counts as run: asking again at every redraw would hammer a failing
    // model or database, and a new day asks afresh.
    if (!proposals) qCDebug(lcDayPlan).noquote() << "Day plan proposals unavailable: " + failure;
    setState(
        {.day = load.day, .proposals = proposals.value_or(std::vector<DayPlanProposal>()), .running = false});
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
