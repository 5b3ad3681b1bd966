#pragma once

#include <QString>

namespace orvel {

// Which palette the windows use: the operating system's appearance, or always light or dark.
enum class ThemeMode { system, light, dark };

// The name stored in the settings row: "system", "light" or "dark".
QString themeModeName(ThemeMode mode);

} // namespace orvel
