#pragma once

#include "app/core/day_plan/day_plan_request.h"
#include "app/core/state/provider.h"

#include <QHash>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class OnDeviceDecisionClient;

// One backlog task the model placed, with how sure it was.
struct DayPlanProposal {
    QString taskId;
    DayPlanBucket bucket = DayPlanBucket::today;
    double certainty = 0;
    bool operator==(const DayPlanProposal&) const = default;
};

// How sure the model must be for a "today" answer to be suggested: medium or high.
struct DayPlanThresholds {
    double today = 0.75;
};

// The proposals worth suggesting for today: sure enough "today" answers, surest first (ties by task id),
// at most seven.
std::vector<DayPlanProposal> suggestedForToday(std::vector<DayPlanProposal> proposals);

// Places each candidate in a bucket; candidates it has no answer for are absent.
class DayPlanClassifier {
public:
    virtual ~DayPlanClassifier() = default;
    virtual QCoro::Task<QHash<QString, DayPlanProposal>> classify(std::vector<DayPlanCandidate> candidates,
                                                                  DayLoad load) = 0;
};

// Asks the on-device model. A model that cannot run or fails places nothing, with one debug line.
class OnDeviceDayPlanClassifier final : public DayPlanClassifier {
public:
    explicit OnDeviceDayPlanClassifier(std::shared_ptr<OnDeviceDecisionClient> client);
    QCoro::Task<QHash<QString, DayPlanProposal>> classify(std::vector<DayPlanCandidate> candidates,
                                                          DayLoad load) override;

private:
    std::shared_ptr<OnDeviceDecisionClient> client_;
};

// The classifier over the app's decision client.
extern const Provider<std::shared_ptr<DayPlanClassifier>> dayPlanClassifierProvider;

} // namespace orvel
