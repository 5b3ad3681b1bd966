#include "app/core/ai_assist/project_router.h"

#include "app/core/ai_assist/ai_assist_log.h"
#include "app/core/ai_assist/on_device_decision_client.h"

#include <QDebug>
#include <QLoggingCategory>

namespace orvel {

namespace {

ProjectRoutingSuggestion suggestionFor(const ChoiceAnswer& answer, const ProjectRoutingRequest& request,
                                       const ProjectRoutingThresholds& thresholds) {
    const double certainty = certaintyValue(answer.certainty);
    // "leave_unassigned" and keys that were never offered both mean no project.
    const auto project = request.projectIdByKey.constFind(answer.choice);
    if (project == request.projectIdByKey.constEnd())
        return {std::nullopt, certainty, ProjectRoutingDisposition::leaveUnassigned};
    if (certainty >= thresholds.silent)
        return {*project, certainty, ProjectRoutingDisposition::applySilently};
    if (certainty >= thresholds.withUndo)
        return {*project, certainty, ProjectRoutingDisposition::applyWithUndo};
    return {std::nullopt, certainty, ProjectRoutingDisposition::leaveUnassigned};
}

QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
routeWith(std::shared_ptr<OnDeviceDecisionClient> client, ProjectRoutingThresholds thresholds,
          std::vector<RoutableItem> items, std::vector<RoutingCandidate> candidates, RoutingSignals cues) {
    QHash<QString, ProjectRoutingSuggestion> suggestions;
    const std::optional<ProjectRoutingRequest> request =
        ProjectRoutingRequest::build(items, candidates, cues);
    if (!request) co_return suggestions;
    try {
        const DecisionResponse response =
            co_await client->evaluate(request->context, request->subjects, DecisionModel::contentTagging);
        for (const RoutableItem& item : items)
            if (const ChoiceAnswer* answer = response.choice(item.id))
                suggestions.insert(item.id, suggestionFor(*answer, *request, thresholds));
    } catch (const OnDeviceDecisionException& e) {
        qCDebug(lcAiAssist).noquote() << "Project routing unavailable: " + e.message();
        suggestions.clear();
    }
    co_return suggestions;
}

} // namespace

OnDeviceProjectRouter::OnDeviceProjectRouter(std::shared_ptr<OnDeviceDecisionClient> client,
                                             ProjectRoutingThresholds thresholds)
    : client_(std::move(client)), thresholds_(thresholds) {}

QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
OnDeviceProjectRouter::route(std::vector<RoutableItem> items, std::vector<RoutingCandidate> candidates,
                             RoutingSignals cues) {
    return routeWith(client_, thresholds_, std::move(items), std::move(candidates), std::move(cues));
}

const Provider<std::shared_ptr<ProjectRouter>> projectRouterProvider{
    "projectRouterProvider", [](Ref& ref) -> std::shared_ptr<ProjectRouter> {
        return std::make_shared<OnDeviceProjectRouter>(ref.watch(onDeviceDecisionClientProvider),
                                                       ProjectRoutingThresholds{});
    }};

} // namespace orvel
