#pragma once

// The app as the sum of its features: every feature's descriptor in one list, and what the shell derives
// from it (the route table, the navigation items, the settings panes and the service start order).

#include "app/core/feature/feature_descriptor.h"
#include "app/core/router/route_table.h"

#include <memory>
#include <vector>

namespace orvel {

// The shell's own part: the General settings pane.
FeatureDescriptor shellFeature();

// Every feature, the shell first.
const std::vector<FeatureDescriptor>& appFeatures();

// Every feature's routes, falling back to "/today".
std::shared_ptr<const RouteTable> appRouteTable();
// Every navigation entry, in order.
const std::vector<NavigationEntry>& navigationItems();
// Every settings pane, in the rail's order.
const std::vector<SettingsPane>& settingsPanes();
// The pane of that name; none for a name no pane has.
const SettingsPane* settingsPaneNamed(const QString& name);
// Every long-lived service, in start order.
std::vector<ServiceStart> appServices();

} // namespace orvel
