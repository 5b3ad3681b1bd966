#include "app/shell/orvel_app.h"

#include "app/core/database/daos/settings_dao.h"
#include "app/shell/app_features.h"

namespace orvel {

std::vector<Subscription> startAppServices(ProviderContainer& container, StartPhase phase) {
    std::vector<Subscription> kept;
    for (const ServiceStart& service : servicesOf(appFeatures(), phase))
        kept.push_back(service.start(container));
    return kept;
}

OrvelAppModel::OrvelAppModel(QObject* parent) : ViewModel(parent) {}

OrvelAppModel::~OrvelAppModel() = default;

void OrvelAppModel::bind(ProviderContainer& container) {
    services_ = startAppServices(container);
    watch(routerProvider, [this](const std::shared_ptr<Router>& router) {
        if (router == router_) return;
        router_ = router;
        emit routerChanged();
    });
    watch(themeModeSettingProvider, [this](const std::optional<QString>& name) {
        const ThemeMode mode = themeModeFromName(name);
        if (mode == themeMode_) return;
        themeMode_ = mode;
        emit themeModeChanged();
    });
}

} // namespace orvel
