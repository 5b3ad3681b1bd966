#include "app/features/time_tracking/time_tracking_settings.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(TimeTrackingSettings, AwayThresholdIsChecked) {
    test::expectSettingsRangeChecks({
        {"away 0", [](SettingsDao& d) { return setAwayThresholdMinutes(d, 0); }, "minutes",
         "Must be 1 through 120", "0"},
        {"away 1", [](SettingsDao& d) { return setAwayThresholdMinutes(d, 1); }, nullptr, nullptr, nullptr},
        {"away 120", [](SettingsDao& d) { return setAwayThresholdMinutes(d, 120); }, nullptr, nullptr,
         nullptr},
        {"away 121", [](SettingsDao& d) { return setAwayThresholdMinutes(d, 121); }, "minutes",
         "Must be 1 through 120", "121"},
    });
}
