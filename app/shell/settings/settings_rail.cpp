#include "app/shell/settings/settings_rail.h"

#include <algorithm>

namespace orvel {

bool settingsPaneMatches(const SettingsPane& pane, const QString& query) {
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) return true;
    if (pane.label.toLower().contains(needle)) return true;
    return std::any_of(pane.keywords.cbegin(), pane.keywords.cend(),
                       [&](const QString& keyword) { return keyword.contains(needle); });
}

std::vector<SettingsRailEntry> settingsRail(const std::vector<SettingsPane>& panes, const QString& query) {
    std::vector<SettingsRailEntry> rail;
    QString group;
    for (const SettingsPane& pane : panes) {
        if (!settingsPaneMatches(pane, query)) continue;
        if (rail.empty() || pane.group != group) {
            group = pane.group;
            rail.push_back({SettingsRailEntry::Kind::heading, group.toUpper(), {}});
        }
        rail.push_back({SettingsRailEntry::Kind::pane, {}, pane.name});
    }
    return rail;
}

QSizeF settingsSheetSize(const QSizeF& window) {
    return {std::clamp(window.width() - 48, 360.0, 800.0), std::clamp(window.height() - 48, 360.0, 580.0)};
}

qreal settingsRailWidth(qreal sheetWidth) {
    return sheetWidth < 700 ? 188 : 216;
}

} // namespace orvel
