#include "app/shell/app_features.h"

#include "app/core/router/router.h"
#include "app/features/activity/activity_feature.h"
#include "app/features/ai_assist/ai_assist_feature.h"
#include "app/features/backup/backup_feature.h"
#include "app/features/calendar_sync/calendar_sync_feature.h"
#include "app/features/companion/companion_feature.h"
#include "app/features/day_replay/day_replay_feature.h"
#include "app/features/github/github_feature.h"
#include "app/features/jira/jira_feature.h"
#include "app/features/join_overlay/join_overlay_feature.h"
#include "app/features/mcp_server/mcp_server_feature.h"
#include "app/features/meeting_recording/meeting_recording_feature.h"
#include "app/features/morning_briefing/morning_briefing_feature.h"
#include "app/features/notes/notes_feature.h"
#include "app/features/nudges/nudges_feature.h"
#include "app/features/projects/projects_feature.h"
#include "app/features/quick_capture/quick_capture_feature.h"
#include "app/features/read_later/read_later_feature.h"
#include "app/features/search/search_feature.h"
#include "app/features/tasks/tasks_feature.h"
#include "app/features/time_tracking/time_tracking_feature.h"
#include "app/features/today/today_feature.h"
#include "app/features/weekly_planning/weekly_planning_feature.h"

#include <algorithm>

namespace orvel {

FeatureDescriptor shellFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("shell");
    descriptor.settingsPane =
        SettingsPane{QStringLiteral("general"),
                     QStringLiteral("General"),
                     QStringLiteral("Look and rhythm of your day"),
                     QStringLiteral("general"),
                     QColor::fromRgba(0xFF2D7DA0),
                     QStringLiteral("Planner"),
                     {QStringLiteral("appearance"), QStringLiteral("theme"), QStringLiteral("dark"),
                      QStringLiteral("light"), QStringLiteral("working"), QStringLiteral("hours"),
                      QStringLiteral("away"), QStringLiteral("idle"), QStringLiteral("lock"),
                      QStringLiteral("activity"), QStringLiteral("branch"), QStringLiteral("accessibility")},
                     10,
                     {QStringLiteral("Orvel"), QStringLiteral("GeneralSettingsPane")},
                     nullptr};
    // The shared widgets' dialogs that core opens: the shell owns them, as the one layer that sees both.
    const QString widgets = QStringLiteral("Orvel.Widgets");
    descriptor.intents = {
        {intents::timeLog, {widgets, QStringLiteral("LogTimeDialog")}, {}},
        {intents::workSessionEdit, {widgets, QStringLiteral("WorkSessionEditor")}, {}},
        {intents::forgottenStop, {widgets, QStringLiteral("ForgottenStopPrompt")}, {}},
        {intents::meetingEdit, {widgets, QStringLiteral("MeetingEditorDialog")}, {}},
        {intents::fileChoose, {widgets, QStringLiteral("FileChooserDialog")}, {}},
    };
    return descriptor;
}

const std::vector<FeatureDescriptor>& appFeatures() {
    static const std::vector<FeatureDescriptor> features{
        shellFeature(),        todayFeature(),        dayReplayFeature(),   tasksFeature(),
        projectsFeature(),     notesFeature(),        readLaterFeature(),   weeklyPlanningFeature(),
        searchFeature(),       calendarSyncFeature(), joinOverlayFeature(), meetingRecordingFeature(),
        timeTrackingFeature(), activityFeature(),     nudgesFeature(),      quickCaptureFeature(),
        companionFeature(),    githubFeature(),       jiraFeature(),        aiAssistFeature(),
        mcpServerFeature(),    backupFeature(),
    };
    return features;
}

std::shared_ptr<const RouteTable> appRouteTable() {
    static const auto table = [] {
        std::vector<Route> routes;
        for (const FeatureDescriptor& feature : appFeatures())
            routes.insert(routes.end(), feature.routes.begin(), feature.routes.end());
        return std::make_shared<const RouteTable>(std::move(routes), initialLocation);
    }();
    return table;
}

namespace {

template <typename T> std::vector<T> sortedByOrder(std::vector<T> items) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.order < b.order; });
    return items;
}

} // namespace

const std::vector<NavigationEntry>& navigationItems() {
    static const std::vector<NavigationEntry> items = [] {
        std::vector<NavigationEntry> all;
        for (const FeatureDescriptor& feature : appFeatures())
            all.insert(all.end(), feature.navigation.begin(), feature.navigation.end());
        return sortedByOrder(std::move(all));
    }();
    return items;
}

const std::vector<SettingsPane>& settingsPanes() {
    static const std::vector<SettingsPane> panes = [] {
        std::vector<SettingsPane> all;
        for (const FeatureDescriptor& feature : appFeatures())
            if (feature.settingsPane) all.push_back(*feature.settingsPane);
        return sortedByOrder(std::move(all));
    }();
    return panes;
}

const SettingsPane* settingsPaneNamed(const QString& name) {
    for (const SettingsPane& pane : settingsPanes())
        if (pane.name == name) return &pane;
    return nullptr;
}

std::vector<ServiceStart> appServices() {
    std::vector<ServiceStart> all;
    for (const FeatureDescriptor& feature : appFeatures())
        all.insert(all.end(), feature.services.begin(), feature.services.end());
    return sortedByOrder(std::move(all));
}

} // namespace orvel
