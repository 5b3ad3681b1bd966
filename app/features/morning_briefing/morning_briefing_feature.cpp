#include "app/features/morning_briefing/morning_briefing_feature.h"

namespace orvel {

FeatureDescriptor morningBriefingFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("morning_briefing");
    return descriptor;
}

} // namespace orvel
