#include "app/features/companion/companion_feature.h"

#include "app/features/companion/companion_bridge.h"

namespace orvel {

FeatureDescriptor companionFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("companion");
    descriptor.services = {
        {QStringLiteral("companionBridge"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(companionBridgeProvider);
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel
