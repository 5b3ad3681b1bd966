#include "app/features/morning_briefing/morning_briefing_feature.h"

namespace orvel {

FeatureDescriptor morningBriefingFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("morning_briefing");
    descriptor.slotPieces = {
        {QStringLiteral("today.cards"),
         {QStringLiteral("Orvel.MorningBriefing"), QStringLiteral("MorningBriefingCard")},
         10},
    };
    return descriptor;
}

} // namespace orvel
