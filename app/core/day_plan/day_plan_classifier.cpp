#include "app/core/day_plan/day_plan_classifier.h"

#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/day_plan/day_plan_log.h"

#include <QDebug>
#include <QLoggingCategory>
#include <algorithm>

namespace orvel {

namespace {

constexpr std::size_t mostSuggested = 7;

QCoro::Task<QHash<QString, DayPlanProposal>> classifyWith(std::shared_ptr<OnDeviceDecisionClient> client,
                                                          std::vector<DayPlanCandidate> candidates,
                                                          DayLoad load) {
    QHash<QString, DayPlanProposal> proposals;
    const std::optional<DayPlanRequest> request = DayPlanRequest::build(candidates, load);
    if (!request) co_return proposals;
    try {
        const DecisionResponse response =
            co_await client->evaluate(request->context, request->subjects, DecisionModel::general);
        for (const QString& id : request->taskIds) {
            const ChoiceAnswer* answer = response.choice(id);
            if (!answer) continue;
            // A key that was never offered is no answer.
            const std::optional<DayPlanBucket> bucket = parseDayPlanBucket(answer->choice);
            if (!bucket) continue;
            proposals.insert(id, DayPlanProposal{id, *bucket, certaintyValue(answer->certainty)});
        }
    } catch (const OnDeviceDecisionException& e) {
        qCDebug(lcDayPlan).noquote() << "Day plan proposals unavailable: " + e.message();
        proposals.clear();
    }
    co_return proposals;
}

} // namespace

std::vector<DayPlanProposal> suggestedForToday(std::vector<DayPlanProposal> proposals) {
    const DayPlanThresholds thresholds;
    std::erase_if(proposals, [&](const DayPlanProposal& p) {
        return p.bucket != DayPlanBucket::today || p.certainty < thresholds.today;
    });
    std::sort(proposals.begin(), proposals.end(), [](const DayPlanProposal& a, const DayPlanProposal& b) {
        if (a.certainty != b.certainty) return a.certainty > b.certainty;
        return a.taskId < b.taskId;
    });
    if (proposals.size() > mostSuggested) proposals.resize(mostSuggested);
    return proposals;
}

OnDeviceDayPlanClassifier::OnDeviceDayPlanClassifier(std::shared_ptr<OnDeviceDecisionClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QHash<QString, DayPlanProposal>>
OnDeviceDayPlanClassifier::classify(std::vector<DayPlanCandidate> candidates, DayLoad load) {
    return classifyWith(client_, std::move(candidates), std::move(load));
}

const Provider<std::shared_ptr<DayPlanClassifier>> dayPlanClassifierProvider{
    "dayPlanClassifierProvider", [](Ref& ref) -> std::shared_ptr<DayPlanClassifier> {
        return std::make_shared<OnDeviceDayPlanClassifier>(ref.watch(onDeviceDecisionClientProvider));
    }};

} // namespace orvel
