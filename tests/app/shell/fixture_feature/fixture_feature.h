#pragma once

// A feature that exists for the shell's tests: one of each thing a feature adds (a page, a settings pane,
// a Today card, a hot key, a service), so a test can add it to the app's features and see the shell take
// each one up.

#include "app/core/feature/feature_descriptor.h"

namespace orvel::test {

// What the fixture's hot key and service have done, in order.
QStringList& fixtureFeatureLog();

FeatureDescriptor fixtureFeature();

} // namespace orvel::test
