#include "app/shell/app_features.h"

#include "app/core/router/router.h"
#include "app/features/activity/activity_feature.h"
#include "app/features/ai_assist/ai_assist_feature.h"
#include "app/features/backup/backup_feature.h"
#include "app/features/calendar_sync/calendar_sync_feature.h"
#include "app/features/companion/capture_panel.h"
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
#include "app/features/quick_capture/quick_capture_controller.h"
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
        {intents::statusUpdate, {widgets, QStringLiteral("StatusUpdateDialog")}, {}},
    };
    return descriptor;
}

const FeatureList& appFeatures() {
    // The services of a phase start in this order: calendar sync, the join overlay, backup, nudges, away
    // detection, activity sampling, quick capture (its hot key is in place before the companion announces
    // readiness), the companion, the agent server, the reading list, the recurring-task sweep.
    static const FeatureList features{
        shellFeature(),
        todayFeature(),
        dayReplayFeature(),
        projectsFeature(),
        notesFeature(),
        weeklyPlanningFeature(),
        morningBriefingFeature(),
        searchFeature(),
        calendarSyncFeature(),
        joinOverlayFeature(),
        meetingRecordingFeature(),
        backupFeature(),
        nudgesFeature(),
        timeTrackingFeature(),
        activityFeature(),
        quickCaptureFeature(),
        companionFeature(),
        githubFeature(),
        jiraFeature(),
        aiAssistFeature(),
        mcpServerFeature(),
        readLaterFeature(),
        tasksFeature(),
    };
    return features;
}

namespace {

template <typename T> std::vector<T> sortedByOrder(std::vector<T> items) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.order < b.order; });
    return items;
}

// Every feature's entries of one list, in feature order.
template <typename T>
std::vector<T> gathered(const FeatureList& features, std::vector<T> FeatureDescriptor::*list) {
    std::vector<T> all;
    for (const FeatureDescriptor& feature : features)
        all.insert(all.end(), (feature.*list).begin(), (feature.*list).end());
    return all;
}

} // namespace

std::shared_ptr<const RouteTable> routeTableOf(const FeatureList& features) {
    return std::make_shared<const RouteTable>(gathered(features, &FeatureDescriptor::routes),
                                              initialLocation);
}

std::vector<NavigationEntry> navigationOf(const FeatureList& features) {
    return sortedByOrder(gathered(features, &FeatureDescriptor::navigation));
}

std::vector<SettingsPane> settingsPanesOf(const FeatureList& features) {
    std::vector<SettingsPane> all;
    for (const FeatureDescriptor& feature : features)
        if (feature.settingsPane) all.push_back(*feature.settingsPane);
    return sortedByOrder(std::move(all));
}

std::vector<BeforeDatabaseStep> beforeDatabaseStepsOf(const FeatureList& features) {
    return gathered(features, &FeatureDescriptor::beforeDatabase);
}

std::vector<ServiceStart> servicesOf(const FeatureList& features, StartPhase phase) {
    std::vector<ServiceStart> started;
    for (ServiceStart& service : gathered(features, &FeatureDescriptor::services))
        if (service.phase == phase) started.push_back(std::move(service));
    return started;
}

std::vector<WindowShortcut> shortcutsOf(const FeatureList& features) {
    return gathered(features, &FeatureDescriptor::shortcuts);
}

std::vector<GlobalHotKey> hotKeysOf(const FeatureList& features) {
    return gathered(features, &FeatureDescriptor::hotKeys);
}

std::vector<TrayAction> trayActionsOf(const FeatureList& features) {
    return sortedByOrder(gathered(features, &FeatureDescriptor::trayActions));
}

std::vector<NotificationAction> notificationActionsOf(const FeatureList& features) {
    return gathered(features, &FeatureDescriptor::notificationActions);
}

std::vector<ExtraWindow> windowsOf(const FeatureList& features) {
    return gathered(features, &FeatureDescriptor::windows);
}

std::shared_ptr<const RouteTable> appRouteTable() {
    static const auto table = routeTableOf(appFeatures());
    return table;
}

const std::vector<NavigationEntry>& navigationItems() {
    static const auto items = navigationOf(appFeatures());
    return items;
}

const std::vector<SettingsPane>& settingsPanes() {
    static const auto panes = settingsPanesOf(appFeatures());
    return panes;
}

const SettingsPane* settingsPaneNamed(const QString& name) {
    for (const SettingsPane& pane : settingsPanes())
        if (pane.name == name) return &pane;
    return nullptr;
}

namespace {
QCoro::Task<void> showPanelPalette(std::shared_ptr<RootNavigator> navigator, QuickCaptureHotkey request) {
    QuickCapturePaletteOptions options;
    options.browserTab = std::move(request.browserTab);
    options.browserCaptureDenied = request.browserCaptureDenied;
    options.suppressToast = true;
    options.barrierColor = CapturePanelLook::barrier();
    options.alignment = CapturePanelLook::alignment;
    options.cardShadows = CapturePanelLook::shadows();
    return showQuickCapturePalette(std::move(navigator), std::move(options));
}
} // namespace

Override capturePanelPaletteOverride() {
    return capturePanelPaletteProvider.overrideWithValue(ShowPanelPalette(&showPanelPalette));
}

} // namespace orvel
