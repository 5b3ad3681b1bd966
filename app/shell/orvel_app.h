#pragma once

// The root app: what the main window's root holds besides its QML. Its creation starts the long-lived
// services; it follows the router and the stored theme mode for the whole run.

#include "app/core/database/database_provider.h"
#include "app/core/database/theme_mode.h"
#include "app/core/feature/feature_descriptor.h"
#include "app/core/router/router.h"
#include "app/core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace orvel {

// The theme-mode text of the settings row, or none while the row has not loaded (or failed to).
inline const Provider<std::optional<QString>> themeModeSettingProvider{
    "themeModeSettingProvider", [](Ref& ref) -> std::optional<QString> {
        const Setting* row = ref.watch(settingsProvider).valueOrNull();
        return row ? std::optional<QString>(row->themeMode) : std::nullopt;
    }};

// Starts every feature's long-lived services of the phase in their start order, without waiting between
// them. Each is owned by its provider and stops when the container is disposed; what the starts return (the
// listener that keeps the recurring-task sweep alive, say) lives as long as the root app.
[[nodiscard]] std::vector<Subscription> startAppServices(ProviderContainer& container,
                                                         StartPhase phase = StartPhase::services);

class OrvelAppModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root app is created at start-up")
    Q_PROPERTY(orvel::Router* router READ router NOTIFY routerChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    // The one supported locale.
    Q_PROPERTY(QString locale READ locale CONSTANT)
public:
    explicit OrvelAppModel(QObject* parent = nullptr);
    ~OrvelAppModel() override;

    ThemeMode themeMode() const { return themeMode_; }
    Router* router() const { return router_.get(); }
    static QString title() { return QStringLiteral("Orvel"); }
    static QString locale() { return QStringLiteral("en_US"); }

signals:
    void themeModeChanged();
    void routerChanged();

protected:
    // Starts the services first, then follows the router and the theme mode.
    void bind(ProviderContainer& container) override;

private:
    std::vector<Subscription> services_;
    std::shared_ptr<Router> router_;
    ThemeMode themeMode_ = ThemeMode::system;
};

} // namespace orvel
