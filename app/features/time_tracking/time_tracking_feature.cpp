#include "app/features/time_tracking/time_tracking_feature.h"

#include "app/features/time_tracking/away_detection.h"

namespace orvel {

FeatureDescriptor timeTrackingFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("time_tracking");
    descriptor.services = {
        {QStringLiteral("awayWatcher"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(awayWatcherProvider)->start();
             return Subscription();
         }},
    };
    return descriptor;
}

} // namespace orvel
