#pragma once

#include <QString>
#include <optional>

namespace orvel {

// Which palette the windows use: the operating system's appearance, or always light or dark.
enum class ThemeMode { system, light, dark };

// The name stored in the settings row: "system", "light" or "dark".
QString themeModeName(ThemeMode mode);
// The stored theme name as a mode: "light" and "dark" exactly, anything else (none included) system.
ThemeMode themeModeFromName(const std::optional<QString>& name = std::nullopt);

} // namespace orvel
