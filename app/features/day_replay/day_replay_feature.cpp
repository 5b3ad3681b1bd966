#include "app/features/day_replay/day_replay_feature.h"

#include "app/features/day_replay/day_replay_icons.h"

namespace orvel {

FeatureDescriptor dayReplayFeature() {
    const QString module = QStringLiteral("Orvel.DayReplay");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("day_replay");
    descriptor.routes = {
        pageRoute(QStringLiteral("/replay"), module, QStringLiteral("DayReplayScreen"),
                  QStringLiteral("Work Day Replay"), {},
                  {pageRoute(QStringLiteral(":day"), module, QStringLiteral("DayReplayScreen"),
                             QStringLiteral("Work Day Replay"))}),
    };
    descriptor.navigation = {
        {QStringLiteral("Replay"), QStringLiteral("/replay"), QStringLiteral("replay"),
         QStringLiteral("replaySelected"), 20, false},
    };
    descriptor.icons = DayReplayIcons::entries();
    return descriptor;
}

} // namespace orvel
