#pragma once

#include "app/core/feature/feature_descriptor.h"

#include <QSizeF>
#include <QString>
#include <vector>

namespace orvel {

// Whether the pane answers the search query: the query trimmed and lowercased is empty, or is a substring
// of the label (lowercased) or of one of the keywords.
bool settingsPaneMatches(const SettingsPane& pane, const QString& query);

// One line of the rail: a group heading or a pane.
struct SettingsRailEntry {
    enum class Kind { heading, pane };
    Kind kind;
    QString heading; // the group name in capitals, for a heading
    QString pane;    // the pane's name, for a pane

    bool operator==(const SettingsRailEntry&) const = default;
};

// The panes that match the query, in order, each group introduced by its heading. Empty when nothing
// matches (the rail then says "No matching settings").
std::vector<SettingsRailEntry> settingsRail(const std::vector<SettingsPane>& panes, const QString& query);

// The sheet's size in a window: width − 48 clamped to 360…800, height − 48 clamped to 360…580.
QSizeF settingsSheetSize(const QSizeF& window);
// The rail is 188 wide in a sheet narrower than 700, else 216.
qreal settingsRailWidth(qreal sheetWidth);

} // namespace orvel
