#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>
#include <optional>

class QDBusVariant;

namespace orvel {

// What the desktop's "color-scheme" setting asks for: dark (1) or light (2); no preference (0) and
// anything unreadable give nullopt. Unwraps the variants the portal's Read nests its answer in.
std::optional<bool> colorSchemePrefersDark(const QVariant& value);

// The desktop's light/dark preference as the freedesktop settings portal publishes it
// ("org.freedesktop.appearance" "color-scheme"), read once without blocking and followed live. With no
// bus, no portal or no preference it has none, and the theme keeps following the palette.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";
    static constexpr const char* interface = "org.freedesktop.portal.Settings";
    static constexpr const char* group = "org.freedesktop.appearance";
    static constexpr const char* key = "color-scheme";

    explicit DesktopColorScheme(QDBusConnection bus, QObject* parent = nullptr);

    std::optional<bool> prefersDark() const { return prefersDark_; }
    // Takes a value read from the portal or sent with its change signal.
    void apply(const QVariant& value);

signals:
    void changed();

private slots:
    void settingChanged(const QString& changedGroup, const QString& changedKey, const QDBusVariant& value);

private:
    std::optional<bool> prefersDark_;
    bool changeHeard_ = false;
};

} // namespace orvel
