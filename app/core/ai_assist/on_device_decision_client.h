#pragma once

#include "app/core/ai_assist/on_device_decisions.h"
#include "app/core/json/ordered_json.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "engine/method_channel.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// Asks the on-device language model over the "on_device_decisions" channel. It sets no time limit: a
// caller with a budget stops waiting on its own, and a reply that comes after its caller is gone touches
// nothing (no call keeps this object).
class OnDeviceDecisionClient {
public:
    explicit OnDeviceDecisionClient(engine::BinaryMessenger& messenger);
    virtual ~OnDeviceDecisionClient() = default;
    OnDeviceDecisionClient(const OnDeviceDecisionClient&) = delete;
    OnDeviceDecisionClient& operator=(const OnDeviceDecisionClient&) = delete;

    // Never throws for the native side's answers: an error reply or no handler reads unsupported, an
    // unknown or missing name unknown.
    virtual QCoro::Task<OnDeviceModelAvailability> availability() const;

    // The answers to the subjects' questions. Subjects without questions are not sent; when none is left
    // nothing is asked. Throws OnDeviceModelUnavailableException when the model cannot run (no handler:
    // unsupported) and OnDeviceDecisionFailedException when the run fails.
    virtual QCoro::Task<DecisionResponse> evaluate(OrderedJson context, DecisionSubjects subjects,
                                                   DecisionModel model = DecisionModel::general) const;

private:
    engine::MethodChannel channel_;
};

// The one client, on the app's messenger.
extern const Provider<std::shared_ptr<OnDeviceDecisionClient>> onDeviceDecisionClientProvider;

// The model's availability, asked afresh whenever something starts watching it.
extern const FutureProvider<OnDeviceModelAvailability> onDeviceModelAvailabilityProvider;

// Whether the model can run the suggestions now (false while that is being asked).
extern const Provider<bool> onDeviceModelAvailableProvider;

} // namespace orvel
