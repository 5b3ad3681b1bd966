#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace orvel {

// The categories of the settings sheet, in the rail's order.
enum class SettingsCategory {
    general,
    calendars,
    meetings,
    nudges,
    quickCapture,
    sourceControl,
    aiAssist,
    agents,
    backup
};

inline constexpr std::array allSettingsCategories{
    SettingsCategory::general,  SettingsCategory::calendars,    SettingsCategory::meetings,
    SettingsCategory::nudges,   SettingsCategory::quickCapture, SettingsCategory::sourceControl,
    SettingsCategory::aiAssist, SettingsCategory::agents,       SettingsCategory::backup};

struct SettingsCategoryInfo {
    QString name; // the value's name, as in the keys "settings-category-…"
    QString label;
    QString description;
    QString icon; // semantic icon name (Icons)
    QColor color;
    QString group;
    QStringList keywords; // lowercase
};

const SettingsCategoryInfo& settingsCategoryInfo(SettingsCategory category);
std::optional<SettingsCategory> settingsCategoryFromName(const QString& name);

// Whether the category answers the search query: the query trimmed and lowercased is empty, or is a
// substring of the label (lowercased) or of one of the keywords.
bool settingsCategoryMatches(SettingsCategory category, const QString& query);

// One line of the rail: a group heading or a category.
struct SettingsRailEntry {
    enum class Kind { heading, category };
    Kind kind;
    QString heading; // the group name in capitals, for a heading
    SettingsCategory category = SettingsCategory::general;

    bool operator==(const SettingsRailEntry&) const = default;
};

// The categories that match the query, in order, each group introduced by its heading. Empty when
// nothing matches (the rail then says "No matching settings").
std::vector<SettingsRailEntry> settingsRail(const QString& query);

// What the rail shows at the right end of a category's row.
struct SettingsStatusMark {
    enum class Kind { none, count, dot };
    Kind kind = Kind::none;
    int count = 0;
    QColor color;

    static SettingsStatusMark none() { return {}; }
    static SettingsStatusMark counted(int n) { return {Kind::count, n, {}}; }
    static SettingsStatusMark dot(QColor c) { return {Kind::dot, 0, c}; }
    bool operator==(const SettingsStatusMark&) const = default;
};

// What the status marks are computed from; a value that is absent (its provider missing, loading or
// failed) shows no mark.
struct SettingsStatusInputs {
    enum class BackupFreshness { empty, upToDate, destinationAhead, differentDataset };

    std::optional<int> calendarAccounts;
    std::optional<int> githubConnections;
    // The settings row exists and the master switch of the on-device suggestions is on.
    bool aiAssistEnabled = false;
    bool agentServerRunning = false;
    bool backupFailed = false;
    std::optional<BackupFreshness> backupFreshness;

    bool operator==(const SettingsStatusInputs&) const = default;
};

inline constexpr QRgb settingsStatusGreen = 0xFF6D9755;
inline constexpr QRgb settingsStatusAmber = 0xFFB45309;

SettingsStatusMark settingsStatusMark(SettingsCategory category, const SettingsStatusInputs& inputs);

// The sheet's size in a window: width − 48 clamped to 360…800, height − 48 clamped to 360…580.
QSizeF settingsSheetSize(const QSizeF& window);
// The rail is 188 wide in a sheet narrower than 700, else 216.
qreal settingsRailWidth(qreal sheetWidth);

} // namespace orvel
