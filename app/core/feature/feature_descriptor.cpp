#include "app/core/feature/feature_descriptor.h"

namespace orvel {

SettingsStatusMark countMark(std::optional<int> count) {
    return count.value_or(0) > 0 ? SettingsStatusMark::counted(*count) : SettingsStatusMark::none();
}

SettingsStatusMark dotMark(bool condition, QRgb color) {
    return condition ? SettingsStatusMark::dot(QColor::fromRgba(color)) : SettingsStatusMark::none();
}

QString startPhaseName(StartPhase phase) {
    switch (phase) {
    case StartPhase::database:
        return QStringLiteral("database");
    case StartPhase::services:
        return QStringLiteral("services");
    case StartPhase::afterFirstFrame:
        return QStringLiteral("after-first-frame");
    }
    return {};
}

std::shared_ptr<const IntentRegistry> intentRegistryOf(const FeatureList& features) {
    auto registry = std::make_shared<IntentRegistry>();
    for (const FeatureDescriptor& feature : features)
        for (const IntentTarget& target : feature.intents)
            registry->add(feature.name, target);
    return registry;
}

Route pageRoute(const QString& path, const QString& module, const QString& page, const QString& title,
                QVariantMap arguments, std::vector<Route> children) {
    return Route{path, page, module, title, std::move(arguments), {}, std::move(children)};
}

Route redirectRoute(const QString& path, std::function<std::optional<QString>(const RouteMatch&)> to,
                    std::vector<Route> children) {
    return Route{path, {}, {}, {}, {}, std::move(to), std::move(children)};
}

} // namespace orvel
