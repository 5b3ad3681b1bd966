#include "app/features/morning_briefing/morning_briefing_feature.h"

#include "app/features/morning_briefing/morning_briefing_icons.h"

namespace orvel {

FeatureDescriptor morningBriefingFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("morning_briefing");
    descriptor.slotPieces = {
        {QStringLiteral("today.cards"),
         {QStringLiteral("Orvel.MorningBriefing"), QStringLiteral("MorningBriefingCard")},
         10},
    };
    descriptor.icons = BriefingIcons::entries();
    return descriptor;
}

} // namespace orvel
