#include "app/core/database/theme_mode.h"

namespace orvel {

QString themeModeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    }
    return {};
}

ThemeMode themeModeFromName(const std::optional<QString>& name) {
    if (name == QStringLiteral("light")) return ThemeMode::light;
    if (name == QStringLiteral("dark")) return ThemeMode::dark;
    return ThemeMode::system;
}

} // namespace orvel
