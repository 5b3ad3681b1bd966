#pragma once

// The root app: what the main window's root holds besides its QML. Its creation starts the long-lived
// services; it follows the router and the stored theme mode for the whole run.

#include "app/core/database/database_provider.h"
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

// Starts the long-lived services, in this order and without waiting between them: calendar sync, the
// join overlay, backups, nudges, away detection, activity sampling, the quick-capture hot key, the
// companion bridge, the agent server and the reading list's start-up work. Each is owned by its provider
// and stops when the container is disposed. The returned subscription listens to the recurring-task sweep,
// which keeps it alive while the root app lives.
[[nodiscard]] Subscription startAppServices(ProviderContainer& container);

class OrvelAppModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root app is created at start-up")
    Q_PROPERTY(ThemeMode themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(orvel::Router* router READ router NOTIFY routerChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    // The one supported locale.
    Q_PROPERTY(QString locale READ locale CONSTANT)
public:
    enum class ThemeMode { System, Light, Dark };
    Q_ENUM(ThemeMode)

    // "light" gives light and "dark" dark (exactly); anything else, and no value, follows the system.
    static ThemeMode themeModeFor(const std::optional<QString>& name);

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
    Subscription sweep_;
    std::shared_ptr<Router> router_;
    ThemeMode themeMode_ = ThemeMode::System;
};

} // namespace orvel
