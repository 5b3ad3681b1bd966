#pragma once

#include "app/core/database/ai_feature.h"
#include "app/core/day_plan/day_plan_classifier.h"
#include "app/core/schedule/day_load.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The "Suggested for today" plan: which backlog tasks the on-device model proposes for a day, which of
// them the user turned down, and accepting or turning one down. Nothing here suggests anything while the
// model is unavailable, fails or does not answer in time: the proposal then runs once for the day and
// comes back empty.

namespace orvel {

class AiAssistGate;
class DayPlanDismissalsDao;
class TaskCommands;
class TasksDao;
class TimeEntriesDao;

// The day the proposal last ran for, what it proposed in the order to show, and whether one is being
// computed (the list is then empty).
struct DayPlanProposalState {
    std::optional<QDateTime> day;
    std::vector<DayPlanProposal> proposals;
    bool running = false;
    bool operator==(const DayPlanProposalState&) const = default;
};

// What computes a proposal from the day's load.
class DayPlanProposalSource {
public:
    virtual ~DayPlanProposalSource() = default;
    virtual QCoro::Task<std::vector<DayPlanProposal>> propose(DayLoad load) = 0;
};

// Asks the classifier about the day's open backlog tasks, less those turned down for the day, when the
// feature is on; dismissals of earlier days are forgotten first.
class ModelDayPlanProposalSource final : public DayPlanProposalSource {
public:
    struct Sources {
        std::shared_ptr<AiAssistGate> gate;
        std::shared_ptr<DayPlanClassifier> classifier;
        std::shared_ptr<TasksDao> tasks;
        std::shared_ptr<TimeEntriesDao> timeEntries;
        std::shared_ptr<DayPlanDismissalsDao> dismissals;
    };
    explicit ModelDayPlanProposalSource(Sources sources);
    // The proposals suggested for today; none while the feature is off.
    QCoro::Task<std::vector<DayPlanProposal>> propose(DayLoad load) override;

private:
    std::shared_ptr<const Sources> sources_;
};

// The day's open backlog tasks as the model sees them, less those turned down for the day.
QCoro::Task<std::vector<DayPlanCandidate>> dayPlanCandidates(std::shared_ptr<TasksDao> tasks,
                                                             std::shared_ptr<TimeEntriesDao> timeEntries,
                                                             std::shared_ptr<DayPlanDismissalsDao> dismissals,
                                                             QDateTime day);

// The on-device model over the app's gate and data.
extern const Provider<std::shared_ptr<DayPlanProposalSource>> dayPlanProposalSourceProvider;

class DayPlanProposals : public Notifier<DayPlanProposalState> {
public:
    // How long one day's proposal may run: a native end that never answers must not keep it running,
    // or no later day would be proposed. The model judges the 40 tasks of one request one by one, well
    // within it.
    static constexpr std::chrono::milliseconds budget{120000};

    DayPlanProposalState build() override { return {}; }
    // Runs the proposal for the load's day unless the feature is off, one is running or the day already
    // ran. A source that fails or runs past the budget proposes nothing for the day, and the day counts
    // as run; an answer after the budget is dropped.
    QCoro::Task<void> ensureFor(DayLoad load);
};
extern const NotifierProvider<DayPlanProposals> dayPlanProposalsProvider;

class DayPlanService {
public:
    DayPlanService(std::shared_ptr<TaskCommands> tasks, std::shared_ptr<DayPlanDismissalsDao> dismissals);
    // Schedules the task on the day.
    QCoro::Task<void> accept(QString taskId, QDateTime day) const;
    // Turns the tasks down for the day's proposal.
    QCoro::Task<void> dismiss(std::vector<QString> taskIds, QDateTime day) const;

private:
    std::shared_ptr<TaskCommands> tasks_;
    std::shared_ptr<DayPlanDismissalsDao> dismissals_;
};
extern const Provider<std::shared_ptr<DayPlanService>> dayPlanServiceProvider;

// The ids turned down for the day's proposal, live.
extern const StreamProviderFamily<QSet<QString>, QDateTime> dismissedDayPlanTaskIdsProvider;

} // namespace orvel
