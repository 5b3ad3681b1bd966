#include "app/shell/app_provider_container.h"

namespace orvel {

std::unique_ptr<ProviderContainer> appProviderContainer(std::vector<Override> overrides) {
    return std::make_unique<ProviderContainer>(std::move(overrides));
}

} // namespace orvel
