#include "app/shell/settings/settings_category.h"

#include <algorithm>

namespace orvel {

namespace {

const std::array<SettingsCategoryInfo, 9>& infos() {
    static const std::array<SettingsCategoryInfo, 9> table{{
        {QStringLiteral("general"),
         QStringLiteral("General"),
         QStringLiteral("Look and rhythm of your day"),
         QStringLiteral("general"),
         QColor::fromRgba(0xFF2D7DA0),
         QStringLiteral("Planner"),
         {QStringLiteral("appearance"), QStringLiteral("theme"), QStringLiteral("dark"),
          QStringLiteral("light"), QStringLiteral("working"), QStringLiteral("hours"), QStringLiteral("away"),
          QStringLiteral("idle"), QStringLiteral("lock"), QStringLiteral("activity"),
          QStringLiteral("branch"), QStringLiteral("accessibility")}},
        {QStringLiteral("calendars"),
         QStringLiteral("Calendars"),
         QStringLiteral("Accounts and calendars that feed your planner"),
         QStringLiteral("calendars"),
         QColor::fromRgba(0xFF2A4E6E),
         QStringLiteral("Planner"),
         {QStringLiteral("google"), QStringLiteral("accounts"), QStringLiteral("sync")}},
        {QStringLiteral("meetings"),
         QStringLiteral("Meetings"),
         QStringLiteral("How Orvel gets you into calls on time"),
         QStringLiteral("meetings"),
         QColor::fromRgba(0xFF9C6A2E),
         QStringLiteral("Planner"),
         {QStringLiteral("join"), QStringLiteral("overlay"), QStringLiteral("full-screen")}},
        {QStringLiteral("nudges"),
         QStringLiteral("Nudges"),
         QStringLiteral("Calm, opt-in cues through the day"),
         QStringLiteral("nudges"),
         QColor::fromRgba(0xFF9C6A2E),
         QStringLiteral("Planner"),
         {QStringLiteral("notifications"), QStringLiteral("reminders"), QStringLiteral("quiet"),
          QStringLiteral("focus"), QStringLiteral("estimate"), QStringLiteral("standup")}},
        {QStringLiteral("quickCapture"),
         QStringLiteral("Quick Capture"),
         QStringLiteral("Save a note, task, or pin from any app while Orvel is running"),
         QStringLiteral("quickCapture"),
         QColor::fromRgba(0xFF4A7B4C),
         QStringLiteral("Planner"),
         {QStringLiteral("shortcut"), QStringLiteral("hotkey"), QStringLiteral("keyboard")}},
        {QStringLiteral("sourceControl"),
         QStringLiteral("Source Control"),
         QStringLiteral("GitHub hosts connected to your projects"),
         QStringLiteral("sourceControl"),
         QColor::fromRgba(0xFF1D3C59),
         QStringLiteral("Connections"),
         {QStringLiteral("github"), QStringLiteral("git"), QStringLiteral("pull requests"),
          QStringLiteral("token"), QStringLiteral("oauth")}},
        {QStringLiteral("aiAssist"),
         QStringLiteral("AI Assist"),
         QStringLiteral("Suggestions you can turn on one at a time"),
         QStringLiteral("aiAssist"),
         QColor::fromRgba(0xFFC89B5C),
         QStringLiteral("Connections"),
         {QStringLiteral("ai"), QStringLiteral("apple intelligence"), QStringLiteral("on-device"),
          QStringLiteral("suggestions")}},
        {QStringLiteral("agents"),
         QStringLiteral("AI Agents"),
         QStringLiteral("Let Claude and other MCP clients work with your planner"),
         QStringLiteral("agents"),
         QColor::fromRgba(0xFF2A4E6E),
         QStringLiteral("Connections"),
         {QStringLiteral("mcp"), QStringLiteral("claude"), QStringLiteral("agent"), QStringLiteral("server"),
          QStringLiteral("token")}},
        {QStringLiteral("backup"),
         QStringLiteral("Backup & Restore"),
         QStringLiteral("Snapshots of your planner, notes, and settings"),
         QStringLiteral("backup"),
         QColor::fromRgba(0xFF1C4F6B),
         QStringLiteral("Data"),
         {QStringLiteral("drive"), QStringLiteral("folder"), QStringLiteral("restore"),
          QStringLiteral("snapshot")}},
    }};
    return table;
}

} // namespace

const SettingsCategoryInfo& settingsCategoryInfo(SettingsCategory category) {
    return infos()[static_cast<std::size_t>(category)];
}

std::optional<SettingsCategory> settingsCategoryFromName(const QString& name) {
    for (SettingsCategory category : allSettingsCategories)
        if (settingsCategoryInfo(category).name == name) return category;
    return std::nullopt;
}

bool settingsCategoryMatches(SettingsCategory category, const QString& query) {
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) return true;
    const SettingsCategoryInfo& info = settingsCategoryInfo(category);
    if (info.label.toLower().contains(needle)) return true;
    return std::any_of(info.keywords.cbegin(), info.keywords.cend(),
                       [&](const QString& keyword) { return keyword.contains(needle); });
}

std::vector<SettingsRailEntry> settingsRail(const QString& query) {
    std::vector<SettingsRailEntry> rail;
    QString group;
    for (SettingsCategory category : allSettingsCategories) {
        if (!settingsCategoryMatches(category, query)) continue;
        const SettingsCategoryInfo& info = settingsCategoryInfo(category);
        if (rail.empty() || info.group != group) {
            group = info.group;
            rail.push_back({SettingsRailEntry::Kind::heading, group.toUpper(), category});
        }
        rail.push_back({SettingsRailEntry::Kind::category, {}, category});
    }
    return rail;
}

SettingsStatusMark settingsStatusMark(SettingsCategory category, const SettingsStatusInputs& inputs) {
    using Freshness = SettingsStatusInputs::BackupFreshness;
    switch (category) {
    case SettingsCategory::calendars:
        if (inputs.calendarAccounts.value_or(0) > 0)
            return SettingsStatusMark::counted(*inputs.calendarAccounts);
        break;
    case SettingsCategory::sourceControl:
        if (inputs.githubConnections.value_or(0) > 0)
            return SettingsStatusMark::counted(*inputs.githubConnections);
        break;
    case SettingsCategory::aiAssist:
        if (inputs.aiAssistEnabled) return SettingsStatusMark::dot(QColor::fromRgba(settingsStatusGreen));
        break;
    case SettingsCategory::agents:
        if (inputs.agentServerRunning) return SettingsStatusMark::dot(QColor::fromRgba(settingsStatusGreen));
        break;
    case SettingsCategory::backup:
        if (inputs.backupFailed || inputs.backupFreshness == Freshness::destinationAhead ||
            inputs.backupFreshness == Freshness::differentDataset)
            return SettingsStatusMark::dot(QColor::fromRgba(settingsStatusAmber));
        break;
    default:
        break;
    }
    return SettingsStatusMark::none();
}

QSizeF settingsSheetSize(const QSizeF& window) {
    return {std::clamp(window.width() - 48, 360.0, 800.0), std::clamp(window.height() - 48, 360.0, 580.0)};
}

qreal settingsRailWidth(qreal sheetWidth) {
    return sheetWidth < 700 ? 188 : 216;
}

} // namespace orvel
