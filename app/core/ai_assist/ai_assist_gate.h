#pragma once

#include "app/core/database/ai_feature.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Where a suggestion runs: with the on-device language model, or by rules of our own.
enum class AiProvider { onDeviceModel, heuristics };
// "Runs on-device with a language model", "Runs on-device".
QString localityLabel(AiProvider provider);

// What the settings pane says of a feature.
struct AiFeatureInfo {
    AiFeature feature;
    QString name; // "projectRouting"
    QString label;
    QString description;
    QString disclosure; // what the feature reads
    bool enabledByDefault = false;
    AiProvider provider = AiProvider::onDeviceModel;
};

// Every feature, in the order the settings pane lists them.
const std::array<AiFeatureInfo, 6>& aiFeatures();
const AiFeatureInfo& aiFeatureInfo(AiFeature feature);
QString localityLabel(AiFeature feature);

// What every suggestion asks before it runs. A switched-off feature is a model with nothing to say: the
// caller's own empty answer, never an error, so the manual way stays.
class AiAssistGate {
public:
    explicit AiAssistGate(std::function<bool(AiFeature)> isEnabled) : isEnabled_(std::move(isEnabled)) {}

    // The master switch and the feature's own, as they are now.
    bool isEnabled(AiFeature feature) const { return isEnabled_(feature); }

    // The body's result, or none without running it while the feature is off, and none when the feature
    // was switched off while it ran. The body's errors pass through.
    template <typename T>
    QCoro::Task<std::optional<T>> run(AiFeature feature, std::function<QCoro::Task<T>()> body) const {
        return runGated(isEnabled_, feature, std::move(body));
    }

private:
    // Holds its own copy of the switch reader: the gate may go while the body runs.
    template <typename T>
    static QCoro::Task<std::optional<T>> runGated(std::function<bool(AiFeature)> isEnabled, AiFeature feature,
                                                  std::function<QCoro::Task<T>()> body) {
        if (!isEnabled(feature)) co_return std::nullopt;
        T result = co_await body();
        if (!isEnabled(feature)) co_return std::nullopt;
        co_return std::optional<T>(std::move(result));
    }

    std::function<bool(AiFeature)> isEnabled_;
};

// The one gate, reading the switches of the app's container.
extern const Provider<std::shared_ptr<AiAssistGate>> aiAssistGateProvider;

// What project routing filed in the last seven days, read afresh whenever something starts watching it.
extern const FutureProvider<ProjectRoutingTally> projectRoutingTallyProvider;

} // namespace orvel
