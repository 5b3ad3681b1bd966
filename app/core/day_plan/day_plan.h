#pragma once

#include "app/core/database/ai_feature.h"
#include "app/core/schedule/day_load.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The "Suggested for today" plan: which backlog tasks the on-device model proposes for a day, which of
// them the user turned down, and accepting or turning one down. Nothing here suggests anything while the
// model is unavailable: the proposal then runs once for the day and comes back empty.

namespace orvel {

class DayPlanDismissalsDao;
class TaskCommands;

// One backlog task proposed for the day.
struct DayPlanProposal {
    QString taskId;
    bool operator==(const DayPlanProposal&) const = default;
};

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

// The on-device model; there is none on this platform, so it proposes nothing. Tests override it.
extern const Provider<std::shared_ptr<DayPlanProposalSource>> dayPlanProposalSourceProvider;

class DayPlanProposals : public Notifier<DayPlanProposalState> {
public:
    DayPlanProposalState build() override { return {}; }
    // Runs the proposal for the load's day unless the feature is off, one is running or the day already
    // has one. A source that fails proposes nothing for the day.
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
