#include "app/features/activity/activity_feature.h"

#include "app/features/activity/activity_sampler.h"

namespace orvel {

FeatureDescriptor activityFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("activity");
    descriptor.services = {
        {QStringLiteral("activitySampler"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(activitySamplerProvider);
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel
