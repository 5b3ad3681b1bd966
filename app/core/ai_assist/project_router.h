#pragma once

#include "app/core/ai_assist/project_routing_request.h"
#include "app/core/state/provider.h"

#include <QHash>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class OnDeviceDecisionClient;

// Picks a project for each item among the candidates; items it has no answer for are absent.
class ProjectRouter {
public:
    virtual ~ProjectRouter() = default;
    virtual QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
    route(std::vector<RoutableItem> items, std::vector<RoutingCandidate> candidates, RoutingSignals cues) = 0;
};

// Asks the on-device model. A model that cannot run or fails gives no suggestions, with one debug line.
class OnDeviceProjectRouter final : public ProjectRouter {
public:
    OnDeviceProjectRouter(std::shared_ptr<OnDeviceDecisionClient> client,
                          ProjectRoutingThresholds thresholds);
    QCoro::Task<QHash<QString, ProjectRoutingSuggestion>> route(std::vector<RoutableItem> items,
                                                                std::vector<RoutingCandidate> candidates,
                                                                RoutingSignals cues) override;

private:
    std::shared_ptr<OnDeviceDecisionClient> client_;
    ProjectRoutingThresholds thresholds_;
};

// The router over the app's decision client.
extern const Provider<std::shared_ptr<ProjectRouter>> projectRouterProvider;

} // namespace orvel
