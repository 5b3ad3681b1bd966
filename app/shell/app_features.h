#pragma once

// The app as the sum of its features: every feature's descriptor in one list, and what the shell derives
// from a list of them (the route table, the navigation items, the settings panes, the services of each
// start phase, the keys and menus). The derivations take the list, so a test can add a feature of its
// own and see the shell take it up.

#include "app/core/feature/feature_descriptor.h"
#include "app/core/router/route_table.h"
#include "app/core/state/provider.h"

#include <memory>
#include <vector>

namespace orvel {

// The shell's own part: the General settings pane.
FeatureDescriptor shellFeature();

// Every feature, the shell first. Within a start phase, services start in this order.
const FeatureList& appFeatures();

// The features' routes, falling back to "/today".
std::shared_ptr<const RouteTable> routeTableOf(const FeatureList& features);
// The features' navigation entries, in order.
std::vector<NavigationEntry> navigationOf(const FeatureList& features);
// The features' settings panes, in the rail's order.
std::vector<SettingsPane> settingsPanesOf(const FeatureList& features);
// The features' steps before the database opens, in order.
std::vector<BeforeDatabaseStep> beforeDatabaseStepsOf(const FeatureList& features);
// The features' services of one phase, in start order.
std::vector<ServiceStart> servicesOf(const FeatureList& features, StartPhase phase);
// The features' keys, hot keys, tray entries (in order), notification actions and windows.
std::vector<WindowShortcut> shortcutsOf(const FeatureList& features);
std::vector<GlobalHotKey> hotKeysOf(const FeatureList& features);
std::vector<TrayAction> trayActionsOf(const FeatureList& features);
std::vector<NotificationAction> notificationActionsOf(const FeatureList& features);
std::vector<ExtraWindow> windowsOf(const FeatureList& features);

// The capture panel's palette: the quick-capture palette in the panel's look, without the toast (the user
// goes straight back to where they were). Only the shell sees both the companion and the palette.
Override capturePanelPaletteOverride();

// The same for appFeatures().
std::shared_ptr<const RouteTable> appRouteTable();
const std::vector<NavigationEntry>& navigationItems();
const std::vector<SettingsPane>& settingsPanes();
// The pane of that name; none for a name no pane has.
const SettingsPane* settingsPaneNamed(const QString& name);

} // namespace orvel
