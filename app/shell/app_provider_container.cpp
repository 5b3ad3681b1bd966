#include "app/shell/app_provider_container.h"

#include "app/core/router/router.h"
#include "app/shell/app_features.h"

namespace orvel {

std::vector<Override> shellOverrides() {
    static const auto features = std::make_shared<const FeatureList>(appFeatures());
    static const auto intents = intentRegistryOf(appFeatures());
    return {featureListProvider.overrideWithValue(features),
            intentRegistryProvider.overrideWithValue(intents),
            routeTableProvider.overrideWithValue(appRouteTable()), capturePanelPaletteOverride()};
}

std::vector<Override> shellOverrides(const FeatureList& features) {
    return {featureListProvider.overrideWithValue(std::make_shared<const FeatureList>(features)),
            intentRegistryProvider.overrideWithValue(intentRegistryOf(features)),
            routeTableProvider.overrideWithValue(routeTableOf(features)), capturePanelPaletteOverride()};
}

std::unique_ptr<ProviderContainer> appProviderContainer(std::vector<Override> overrides) {
    std::vector<Override> all = shellOverrides();
    for (auto& o : overrides)
        all.push_back(std::move(o));
    return std::make_unique<ProviderContainer>(std::move(all));
}

} // namespace orvel
