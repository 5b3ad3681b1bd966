#include "app/features/activity/activity_settings.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(ActivitySettings, SuggestionsSwitchWritesItsOwnColumnOnly) {
    test::expectOwnColumnWrites({
        {"activity suggestions", [](SettingsDao& d) { return setActivitySuggestionsEnabled(d, true); },
         [](Setting& s) { s.activitySuggestionsEnabled = true; }},
    });
}
